// The render thread and the interface thread at once, as the editor runs them: 500 frames
// rendered with the comparison layer and the scope drawn into the layer, labels and all, while
// the control, labels and all, is drawn again and again. Every picture must be the first one
// again, however the two threads interleave. (The ThreadSanitizer suite leaves this test to its
// own soak of the tool, which does the same.)
#include <gtest/gtest.h>

#include <vector>

#include "soak.h"
#include "test_frame.h"
#include "waveform_module.h"

namespace waveform_test {
namespace {

using vtpl::host::SoakProgress;

TEST(Soak, RenderAndControlAtOnceDrawTheSamePicturesEveryTime) {
  constexpr int kFrames = 500;
  const vtpl::host::Image picture = vtpl::host::colourBarTestFrame(96, 54);
  auto host = openHost(glSettings());
  host->setValueFromText("blendType", "Screen");
  host->setValueFromText("renderToLayerShowsAxisLabel", "true");
  host->setValueFromText("scopePositionTL", "-48,27");
  host->setValueFromText("scopePositionBR", "48,-27");
  vtpl::host::HostLayer* comparison = host->setComparisonLayer(picture);
  comparison->info.frameCount = kFrames;
  host->attachControl();

  vtpl::host::SoakOptions options;
  options.frames = kFrames;
  options.reportEvery = 125;
  options.control.width = 200;
  options.control.height = 120;
  std::vector<int> reportedFrames;
  const vtpl::host::SoakResult result =
      runSoak(*host, picture, options,
              [&](const SoakProgress& progress) { reportedFrames.push_back(progress.frames); });

  EXPECT_EQ(result.failure, "");
  EXPECT_EQ(result.differingFrames, 0);
  EXPECT_EQ(result.differingDrawings, 0);
  EXPECT_EQ(result.last.frames, kFrames);
  EXPECT_GT(result.last.overlappingDrawings, 0) << "the threads never ran at once";
  EXPECT_EQ(reportedFrames, (std::vector<int>{125, 250, 375, 500}));
  EXPECT_GT(result.last.residentBytes, 0u);
  EXPECT_EQ(host->texturesNotHandedBack(), 0u);
  // The pictures compared were real ones: the scope was drawn into the layer and the control.
  EXPECT_NE(result.firstFrame.rgba, picture.rgba);
  ASSERT_EQ(result.firstDrawing.width, 200);
  EXPECT_NE(result.firstDrawing.rgba, std::vector<float>(result.firstDrawing.rgba.size(), 0.0f));
}

}  // namespace
}  // namespace waveform_test
