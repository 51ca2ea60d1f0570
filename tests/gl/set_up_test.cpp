// Message 8 with a context current: the instance's programs exist afterwards, and the host's
// verbose flag has reached the process-wide font.
#include <gtest/gtest.h>

#include <string>

#include "fonts/freetype_font.h"
#include "gl/copy_pass.h"
#include "gl_test_context.h"
#include "plugin/instance_lifecycle.h"
#include "plugin/notify.h"
#include "plugin/scopes_effect_data.h"
#include "scope/blend_shader.h"
#include "scope/graticule_drawing.h"
#include "scope/waveform_analysis.h"
#include "scope/waveform_display.h"
#include "text_render/text_programs.h"

namespace waveform_test {
namespace {

using namespace plugin::Scopes;

// The fixture adds no members, so every test here runs with the GL context that GlTest provides.
class SetUp : public GlTest {};

TEST_F(SetUp, BuildsTheProgramsOnceAndEnablesInstancedDrawing) {
  vtpl::HostEffectRecord record{};
  // The instance comes from this create message, and 1 is the answer these checks expect from
  // every message. ASSERT stops the test here, because the code below goes through
  // instanceOf(record).
  ASSERT_EQ(notify(nullptr, &record, vtpl::kMessageCreateInstance), 1);
  ScopesEffectData& instance = *instanceOf(record);
  // The record's flag is set between create and set-up, so the set-up message is the one that
  // reads it.
  record.verbose = 1;  // reaches the font's shaping messages too
  EXPECT_EQ(notify(nullptr, &record, vtpl::kMessageSetUp), 1);
  EXPECT_TRUE(vesk::plugin::lib::FreeTypeFont::instance()->harfBuzz()->verbose());
  // The font is process-wide, so the flag is turned off again here; otherwise it would stay on for
  // every later test in the process.
  vesk::plugin::lib::FreeTypeFont::setProcessVerbose(false);
  EXPECT_TRUE(instance.instancedDrawing);
  EXPECT_GE(instance.programId(Plugin::gl::kCopyProgram), 0);
  EXPECT_GE(instance.programId(Plugin::gl::kClearProgram), 0);
  EXPECT_GE(instance.programId(kCopyWaveformProgram), 0);
  EXPECT_GE(instance.programId(kFillWaveformBackgroundProgram), 0);
  EXPECT_GE(instance.programId(kGuidelineProgram), 0);
  EXPECT_GE(instance.programId(kBlendShaderProgram), 0);
  // A second set-up message still succeeds, and the count checked below stays at 14, so repeating
  // set-up adds no programs.
  EXPECT_EQ(notify(nullptr, &record, vtpl::kMessageSetUp), 1);
  EXPECT_GE(instance.programId(kWaveformProgram), 0);
  EXPECT_GE(instance.programId(kWaveformUIProgram), 0);
  for (const char* prefix : {Plugin::gl::kRenderThreadPrefix, Plugin::gl::kUIThreadPrefix}) {
    for (const char* suffix : {Plugin::gl::kTextRenderSuffix, Plugin::gl::kTextQuadRenderSuffix,
                               Plugin::gl::kTextDistFieldToTextSuffix}) {
      EXPECT_GE(instance.programId(std::string(prefix) + suffix), 0) << prefix << suffix;
    }
  }
  // 14 is six single programs above, plus the two waveform programs, plus 2 thread prefixes times
  // 3 text suffixes.
  EXPECT_EQ(instance.programCount(), 14);
  EXPECT_EQ(notify(nullptr, &record, vtpl::kMessageDestroyInstance), 1);
}

}  // namespace
}  // namespace waveform_test
