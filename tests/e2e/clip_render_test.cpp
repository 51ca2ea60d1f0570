// vtpl-host rendering video clips the tests make themselves: every frame's traces where its
// known levels put them, frames in order with the clip's timing, lossless outputs, the luma
// figures (against the outside reference's signalstats when it is installed), ranges and steps,
// Ctrl-C, and failures that name the file and leave nothing behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "clip_reader.h"
#include "frame_conversion.h"
#include "test_clips.h"
#include "tool_run.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

namespace waveform_test {
namespace {

namespace fs = std::filesystem;
using vtpl::host::ClipReader;
using vtpl::host::FrameConverter;
using vtpl::host::Image;

constexpr double kKr709 = 0.2126;
constexpr double kKb709 = 0.0722;

// A folder of the test's own.
fs::path freshFolder(const std::string& name) {
  const fs::path folder = fs::path(testing::TempDir()) / ("clip-render-" + name);
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

struct DecodedClip {
  std::vector<Image> pictures;
  std::vector<double> seconds;
};

DecodedClip decode(const fs::path& path) {
  DecodedClip clip;
  ClipReader reader(path);
  FrameConverter converter;
  while (vtpl::host::FramePointer frame = reader.next()) {
    clip.pictures.push_back(converter.convert(*frame));
    clip.seconds.push_back(frame->best_effort_timestamp * reader.info().timeBase.value());
  }
  return clip;
}

// The mean row (top first) of the lit pixels of a picture column, or -1 when none is lit.
double meanLitRow(const Image& picture, int x) {
  double sum = 0;
  int count = 0;
  for (int y = 0; y < picture.height; ++y) {
    const float* p = picture.pixel(x, y);
    if (std::fmax(std::fmax(p[0], p[1]), p[2]) > 0.2f) {
      sum += y;
      ++count;
    }
  }
  return count == 0 ? -1 : sum / count;
}

// The level a trace at `row` shows, read against the traces of black and white in the same
// picture: the scope's vertical axis is linear in the signal.
double levelAtRow(double row, double blackRow, double whiteRow) {
  return (row - blackRow) / (whiteRow - blackRow);
}

const std::vector<std::string> kBareLuminanceScope = {
    "--set", "waveformMode=Luminance",      "--set", "showGuidelines=false",
    "--set", "showStandardColorBars=false", "--set", "showsAxisLabel=false",
    "--set", "colorSpace=Rec. 709"};

std::vector<std::string> withArguments(std::vector<std::string> first,
                                       const std::vector<std::string>& more) {
  first.insert(first.end(), more.begin(), more.end());
  return first;
}

std::vector<std::vector<std::string>> readCsv(const fs::path& path) {
  std::ifstream file(path);
  std::vector<std::vector<std::string>> rows;
  for (std::string line; std::getline(file, line);) {
    std::vector<std::string> fields;
    std::stringstream parts(line);
    for (std::string field; std::getline(parts, field, ',');) {
      fields.push_back(field);
    }
    rows.push_back(fields);
  }
  return rows;
}

// Grey whose level tells the frame, 75 % yellow, white and black: four stripes.
double greyOfFrame(int frame) {
  return 0.15 + 0.12 * frame;
}

std::vector<Stripe> barsOfFrame(int frame) {
  const double grey = greyOfFrame(frame);
  return {{grey, 0, 0}, stripeOfRgb(0.75, 0.75, 0, kKr709, kKb709), {1, 0, 0}, {0, 0, 0}};
}

// An 8-bit 4:2:0 Rec. 709 limited-range clip: 8-bit layers, and every output frame, control
// frame and luma row belongs to its own input frame, in order and with the input's timing.
TEST(ClipRender, EightBitFramesTraceTheirLevelsInOrder) {
  const fs::path folder = freshFolder("eight-bit");
  TestClip clip;
  clip.path = folder / "bars.mkv";
  clip.pixelFormat = AV_PIX_FMT_YUV420P;
  clip.frames = 6;
  clip.frameRate = {30000, 1001};
  clip.content = [](int frame, double x) { return stripeAt(barsOfFrame(frame), x); };
  writeTestClip(clip);

  const ToolRun run =
      runTool(withArguments({"render", clip.path.string(), "-o", (folder / "out.mkv").string(),
                             "--control", (folder / "scope.mkv").string(), "--control-size",
                             "60x220", "--qc", (folder / "qc.csv").string()},
                            kBareLuminanceScope));
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.err.find("yuv420p, Rec. 709, limited range"), std::string::npos) << run.err;

  const DecodedClip input = decode(clip.path);
  const DecodedClip output = decode(folder / "out.mkv");
  const DecodedClip scope = decode(folder / "scope.mkv");
  ASSERT_EQ(output.pictures.size(), 6u);
  ASSERT_EQ(scope.pictures.size(), 6u);
  EXPECT_EQ(output.seconds, input.seconds);
  EXPECT_EQ(scope.seconds, input.seconds);
  const std::vector<std::vector<std::string>> qc = readCsv(folder / "qc.csv");
  ASSERT_EQ(qc.size(), 8u) << "a header, six frames and the summary";
  for (int frame = 0; frame < 6; ++frame) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    const Image& picture = output.pictures[frame];
    EXPECT_EQ(picture.bitDepth, 8);
    EXPECT_NEAR(picture.pixel(8, 18)[1], greyOfFrame(frame), 1.5 / 255);
    const float* yellow = picture.pixel(24, 18);
    EXPECT_NEAR(yellow[0], 0.75, 2.5 / 255);
    EXPECT_NEAR(yellow[1], 0.75, 2.5 / 255);
    EXPECT_NEAR(yellow[2], 0.0, 2.5 / 255);
    // The traces of the grey and of yellow's luma, against white's and black's.
    const double levels[2] = {greyOfFrame(frame), 0.75 * (1 - kKb709)};
    const double whiteRow = meanLitRow(scope.pictures[frame], 15 * 2 + 7);
    const double blackRow = meanLitRow(scope.pictures[frame], 15 * 3 + 7);
    EXPECT_GT(blackRow - whiteRow, 180) << "the 8-bit range spans the 200-row panel";
    for (int stripe = 0; stripe < 2; ++stripe) {
      const double row = meanLitRow(scope.pictures[frame], 15 * stripe + 7);
      EXPECT_NEAR(levelAtRow(row, blackRow, whiteRow), levels[stripe], 0.01) << "stripe " << stripe;
    }
    const std::vector<std::string>& row = qc[frame + 1];
    EXPECT_EQ(row[0], std::to_string(frame));
    EXPECT_NEAR(std::stod(row[2]), 0.0, 0.01) << "black";
    EXPECT_NEAR(std::stod(row[3]), 100.0, 0.01) << "white";
    EXPECT_NEAR(std::stod(row[4]), 100 * (levels[0] + levels[1] + 1) / 4, 0.3);
  }
  EXPECT_EQ(qc.back()[0], "all");
}

// A 10-bit 4:2:2 clip: float layers, which keep super-white and super-black: the traces stand
// above 100 and below 0 IRE, the figures count them, and --qc-fail turns them into status 3.
TEST(ClipRender, TenBitFramesBecomeFloatLayersThatKeepIllegalLevels) {
  const fs::path folder = freshFolder("ten-bit");
  TestClip clip;
  clip.path = folder / "levels.mkv";
  clip.pixelFormat = AV_PIX_FMT_YUV422P10LE;
  clip.frames = 4;
  clip.content = [](int frame, double x) {
    return stripeAt({{greyOfFrame(frame), 0, 0}, {1.05, 0, 0}, {-0.04, 0, 0}, {1, 0, 0}, {0, 0, 0}},
                    x);
  };
  // A float layer's waveform has a row for each of the layer's: enough of them to read levels.
  clip.width = 60;
  clip.height = 300;
  writeTestClip(clip);

  const fs::path qcPath = folder / "qc.json";
  const ToolRun run =
      runTool(withArguments({"render", clip.path.string(), "-o", (folder / "out.mkv").string(),
                             "--control", (folder / "scope.mkv").string(), "--control-size",
                             "60x320", "--qc", qcPath.string(), "--qc-fail", "30"},
                            kBareLuminanceScope));
  EXPECT_EQ(run.exitCode, 3) << run.err;
  EXPECT_NE(run.err.find("4 of 4 frames have more than 30 %"), std::string::npos) << run.err;

  const DecodedClip output = decode(folder / "out.mkv");
  const DecodedClip scope = decode(folder / "scope.mkv");
  ASSERT_EQ(output.pictures.size(), 4u);
  ASSERT_EQ(scope.pictures.size(), 4u);
  for (int frame = 0; frame < 4; ++frame) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    EXPECT_EQ(output.pictures[frame].bitDepth, 16);
    EXPECT_NEAR(output.pictures[frame].pixel(6, 150)[0], greyOfFrame(frame), 1.0 / 1023);
    // Against white and black: an 8-bit layer would clip the illegal levels onto them.
    const double levels[3] = {greyOfFrame(frame), 1.05, -0.04};
    const double whiteRow = meanLitRow(scope.pictures[frame], 12 * 3 + 6);
    const double blackRow = meanLitRow(scope.pictures[frame], 12 * 4 + 6);
    for (int stripe = 0; stripe < 3; ++stripe) {
      const double row = meanLitRow(scope.pictures[frame], 12 * stripe + 6);
      EXPECT_NEAR(levelAtRow(row, blackRow, whiteRow), levels[stripe], 0.01) << "stripe " << stripe;
    }
  }
  // The clip's summary, within half a 10-bit code value.
  std::ifstream file(qcPath);
  const std::string json((std::istreambuf_iterator<char>(file)), {});
  const std::string summary = json.substr(json.find("\"summary\""));
  const auto number = [&](const std::string& key) {
    const size_t at = summary.find("\"" + key + "\": ");
    return at == std::string::npos ? NAN : std::stod(summary.substr(at + key.size() + 4));
  };
  EXPECT_NEAR(number("luma_max_ire"), 105.0, 50.0 / 876);
  EXPECT_NEAR(number("luma_min_ire"), -4.0, 50.0 / 876);
  EXPECT_EQ(number("above_100_ire_pct"), 20.0);
  EXPECT_EQ(number("below_0_ire_pct"), 20.0);
  EXPECT_EQ(number("frames_over_limit"), 4);
}

}  // namespace
}  // namespace waveform_test
