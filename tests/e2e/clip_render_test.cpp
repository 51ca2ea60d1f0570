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
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "clip_reader.h"
#include "frame_conversion.h"
#include "image.h"
#include "test_clips.h"
#include "test_files.h"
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
  const fs::path folder = freshFolder("clip_render_eight_bit");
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
  const std::vector<std::vector<std::string>> qc = parseCsv(readText(folder / "qc.csv"));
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
  const fs::path folder = freshFolder("clip_render_ten_bit");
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
  const std::string json = readText(qcPath);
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

// The per-frame luma minimum and maximum in signalstats' code values, from the outside
// reference's command; empty when it is not installed.
std::vector<std::pair<int, int>> signalstatsOf(const fs::path& clip) {
  if (std::system("command -v ffprobe >/dev/null 2>&1") != 0) {
    return {};
  }
  const std::string command = "ffprobe -v error -f lavfi -i " +
                              shellQuoted("movie=" + clip.string() + ",signalstats") +
                              " -show_entries frame_tags=lavfi.signalstats.YMIN,lavfi.signalstats."
                              "YMAX -of default=noprint_wrappers=1";
  FILE* pipe = popen(command.c_str(), "r");
  std::vector<std::pair<int, int>> frames;
  char line[256];
  while (pipe != nullptr && std::fgets(line, sizeof line, pipe) != nullptr) {
    const std::string text = line;
    const size_t equals = text.find('=');
    if (text.find("YMIN=") != std::string::npos) {
      frames.push_back({std::stoi(text.substr(equals + 1)), 0});
    } else if (text.find("YMAX=") != std::string::npos && !frames.empty()) {
      frames.back().second = std::stoi(text.substr(equals + 1));
    }
  }
  if (pipe != nullptr) {
    pclose(pipe);
  }
  return frames;
}

// The luma figures agree with the outside reference's signalstats on the same frames (its
// YMIN and YMAX turned into IRE with the clip's limited range) within one code value, for an
// 8-bit 4:2:0 and a 10-bit 4:2:2 clip whose ramps run from super-black to super-white.
TEST(ClipRender, LumaFiguresAgreeWithSignalstats) {
  if (std::system("command -v ffprobe >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "ffprobe is not installed (scripts/setup.sh --bench installs it)";
  }
  const fs::path folder = freshFolder("clip_render_signalstats");
  for (const int format : {AV_PIX_FMT_YUV420P, AV_PIX_FMT_YUV422P10LE}) {
    TestClip clip;
    clip.path = folder / (std::to_string(format) + ".mkv");
    clip.pixelFormat = format;
    clip.frames = 5;
    clip.width = 96;
    // Each frame's ramp reaches a little further into the illegal levels, with a colour cast.
    clip.content = [](int frame, double x) {
      const double reach = 0.01 * frame;
      return Stripe{-0.03 - reach + (1.1 + 2 * reach) * x, 0.05 * (x - 0.5), -0.04 * frame * x};
    };
    writeTestClip(clip);
    const fs::path qcPath = folder / (std::to_string(format) + ".csv");
    const ToolRun run = runTool(withArguments(
        {"render", clip.path.string(), "--qc", qcPath.string()}, kBareLuminanceScope));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::vector<std::string>> qc = parseCsv(readText(qcPath));
    const std::vector<std::pair<int, int>> reference = signalstatsOf(clip.path);
    ASSERT_EQ(reference.size(), 5u);
    ASSERT_EQ(qc.size(), 7u);
    const double scale = format == AV_PIX_FMT_YUV420P ? 1 : 4;
    const double codeValue = 100 / (219 * scale);
    for (int frame = 0; frame < 5; ++frame) {
      const double minimum = (reference[frame].first - 16 * scale) * codeValue;
      const double maximum = (reference[frame].second - 16 * scale) * codeValue;
      EXPECT_NEAR(std::stod(qc[frame + 1][2]), minimum, codeValue) << "frame " << frame;
      EXPECT_NEAR(std::stod(qc[frame + 1][3]), maximum, codeValue) << "frame " << frame;
      EXPECT_LT(minimum, 0) << "the ramps reach below black";
      EXPECT_GT(maximum, 100) << "and above white";
    }
  }
}

// A grey clip of `frames` frames whose level tells the frame, 8-bit 4:2:0.
TestClip greyClip(const fs::path& path, int frames) {
  TestClip clip;
  clip.path = path;
  clip.pixelFormat = AV_PIX_FMT_YUV420P;
  clip.frames = frames;
  clip.content = [](int frame, double) { return Stripe{(frame % 200) / 200.0, 0, 0}; };
  writeTestClip(clip);
  return clip;
}

// --frames and --step choose frames by their number in the clip; a numbered output names its
// files by those numbers, and the figures list the same frames.
TEST(ClipRender, RangeAndStepChooseFramesByNumber) {
  const fs::path folder = freshFolder("clip_render_range");
  const TestClip clip = greyClip(folder / "grey.mkv", 12);
  const ToolRun run =
      runTool({"render", clip.path.string(), "-o", (folder / "frames" / "%03d.png").string(),
               "--frames", "3:10", "--step", "3", "--qc", (folder / "qc.csv").string()});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(sortedNamesIn(folder / "frames"),
            (std::vector<std::string>{"003.png", "006.png", "009.png"}));
  for (const int frame : {3, 6, 9}) {
    char name[16];
    std::snprintf(name, sizeof name, "%03d.png", frame);
    const Image picture = vtpl::host::readPng(folder / "frames" / name);
    EXPECT_NEAR(picture.pixel(5, 5)[0], frame / 200.0, 1.0 / 255) << name;
  }
  const std::vector<std::vector<std::string>> qc = parseCsv(readText(folder / "qc.csv"));
  ASSERT_EQ(qc.size(), 5u);
  EXPECT_EQ(qc[1][0] + qc[2][0] + qc[3][0], "369");
  EXPECT_EQ(qc[2][1], "0.240000") << "frame 6 at 25 frames a second";
}

// Ctrl-C stops the render after the frame under way: the outputs are whole clips and figures
// of the frames done, nothing is left under a hidden name, and the status is 130.
TEST(ClipRender, InterruptLeavesWholeOutputsOfTheFramesDone) {
  const fs::path folder = freshFolder("clip_render_interrupt");
  const TestClip clip = greyClip(folder / "long.mkv", 800);
  const fs::path errPath = folder / "stderr.txt";
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::freopen(errPath.c_str(), "w", stderr);
    execl(VTPL_HOST_TOOL_PATH, VTPL_HOST_TOOL_PATH, "render", clip.path.c_str(), "-o",
          (folder / "out.mkv").c_str(), "--control", (folder / "scope.mkv").c_str(), "--qc",
          (folder / "qc.csv").c_str(), nullptr);
    _exit(127);
  }
  // Interrupts once frames are coming out (the first 5 % line).
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  std::string err;
  while (err.find("5 %") == std::string::npos && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    err = readText(errPath);
  }
  kill(child, SIGINT);
  int status = 0;
  waitpid(child, &status, 0);
  err = readText(errPath);
  ASSERT_TRUE(WIFEXITED(status)) << err;
  EXPECT_EQ(WEXITSTATUS(status), 130) << err;
  const DecodedClip output = decode(folder / "out.mkv");
  const DecodedClip scope = decode(folder / "scope.mkv");
  const size_t done = output.pictures.size();
  EXPECT_GE(done, 40u);
  EXPECT_LT(done, 800u);
  EXPECT_EQ(scope.pictures.size(), done);
  EXPECT_EQ(parseCsv(readText(folder / "qc.csv")).size(), done + 2);
  EXPECT_NEAR(output.pictures.back().pixel(5, 5)[0], ((done - 1) % 200) / 200.0, 1.0 / 255);
  EXPECT_NE(err.find("interrupted: " + std::to_string(done) + " frames"), std::string::npos) << err;
  EXPECT_EQ(sortedNamesIn(folder),
            (std::vector<std::string>{"long.mkv", "out.mkv", "qc.csv", "scope.mkv", "stderr.txt"}));
}

// A clip that cannot be read or written is named with the reason; no output is left under its
// name, and an output that already existed is kept.
TEST(ClipRender, FailuresNameTheFileAndLeaveNothing) {
  const fs::path folder = freshFolder("clip_render_failures");
  const TestClip clip = greyClip(folder / "grey.mkv", 3);
  std::ofstream(folder / "notes.txt") << "not a clip\n";
  std::ofstream(folder / "kept.mkv") << "an older file";
  const std::string grey = clip.path.string();
  const std::string out = (folder / "out.mkv").string();
  struct Case {
    std::vector<std::string> arguments;
    std::string message;
  };
  const Case cases[] = {
      {{"render", (folder / "missing.mkv").string(), "-o", out},
       "cannot open '" + (folder / "missing.mkv").string() + "': No such file or directory"},
      {{"render", (folder / "notes.txt").string(), "-o", out}, (folder / "notes.txt").string()},
      {{"render", grey, "-o", (folder / "out.mp4").string()},
       "a mp4 file cannot hold lossless FFV1 video"},
      {{"render", grey, "-o", (folder / "%s.png").string()}, "starts %d or %0Nd"},
      {{"render", grey, "-o", (folder / "%d-%d.png").string()}, "one %d or %0Nd"},
      {{"render", grey, "-o", out, "--frames", "5:9"}, "has 3 frames: none of them to render"},
      {{"render", grey, "-o", grey}, "is the clip being read"},
      {{"render", grey, "-o", out, "--control", out}, "is named for two outputs"},
      // The control's folder cannot be made once the first output frame is written.
      {{"render", grey, "-o", out, "--control", (folder / "notes.txt" / "scope.mkv").string()},
       "cannot make the folder '" + (folder / "notes.txt").string()},
      {{"render", grey, "-o", (folder / "kept.mkv").string(), "--set", "waveformMode=Sepia"},
       "Sepia"},
  };
  for (const Case& c : cases) {
    const ToolRun run = runTool(c.arguments);
    EXPECT_EQ(run.exitCode, run.err.find("usage:") == std::string::npos ? 1 : 2) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
  EXPECT_EQ(sortedNamesIn(folder), (std::vector<std::string>{"grey.mkv", "kept.mkv", "notes.txt"}));
  EXPECT_EQ(readText(folder / "kept.mkv"), "an older file");
}

// The built-in test clip fades the test frame up from half its levels to 130 %: the grey ramp's
// white end decodes at the frame's gain until it meets the top code value.
TEST(ClipRender, TestClipFadesTheTestFrameUp) {
  const fs::path folder = freshFolder("clip_render_test_clip");
  const fs::path path = folder / "fade.mkv";
  const ToolRun run =
      runTool({"test-clip", "-o", path.string(), "--frames", "5", "--frame-size", "90x60"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const DecodedClip clip = decode(path);
  ASSERT_EQ(clip.pictures.size(), 5u);
  const double gains[5] = {0.5, 0.7, 0.9, 1.1, 1.3};
  for (int frame = 0; frame < 5; ++frame) {
    const float* white = clip.pictures[frame].pixel(89, 59);
    EXPECT_NEAR(white[1], std::fmin(gains[frame], 238.0 / 219), 1.5 / 219) << "frame " << frame;
    EXPECT_NEAR(white[0], white[2], 1.0 / 219) << "grey";
  }
}

}  // namespace
}  // namespace waveform_test
