// The progress meter's lines, on a terminal and in a log, driven by a clock the test sets.
#include "progress_meter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace vtpl::host {
namespace {

// What the meter printed, with the time the fake clock reads.
struct Recording {
  double now = 0;
  std::ostringstream out;
  // The meter calls back into this Recording for the time, so the Recording must outlive any meter
  // given its clock.
  ProgressClock clock() {
    return [this] { return now; };
  }
};

std::string bar(int filled, int empty) {
  return "[" + std::string(filled, '#') + std::string(empty, '.') + "]";
}

// Splits on newlines; a trailing newline adds no empty last element.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> result;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    result.push_back(line);
  }
  return result;
}

TEST(ProgressMeter, TerminalLineFillsTheWidthWithinItsLimits) {
  struct Case {
    int width;
    int64_t total, done;
    double seconds;
    std::string expected;
  };
  // At width 80 the line fills 79 columns, leaving 79 - 41 = 38 for the bar and 36 cells inside
  // the brackets; 120 / 250 of 36 is 17.28, drawn as 17. The rate is 120 / 30 = 4.0, and 130
  // frames at 4 a second take 32.5 s, shown as 0:33.
  const std::string counts = "  120/250 frames  4.0 frames/s  0:33 left";  // 41 columns
  // Width 200 would give more cells, but the bar stops at 40. Width 40 raises the bar to its
  // 10-cell least, and the line is then cut to 39 columns after the carriage return. With no
  // elapsed time the rate is 0.0 and the time left unknown. With no total there is neither bar nor
  // time left. Counts are padded to the total's digits.
  const Case cases[] = {
      {80, 250, 120, 30, "\r" + bar(17, 19) + counts},                // 79 columns: 36 cells
      {200, 250, 120, 30, "\r" + bar(19, 21) + counts},               // at most 40 cells
      {40, 250, 120, 30, ("\r" + bar(4, 6) + counts).substr(0, 40)},  // 10 cells, cut at 39
      {80, 250, 5, 1, "\r" + bar(0, 36) + "    5/250 frames  5.0 frames/s  0:49 left"},
      {80, 250, 1, 0, "\r" + bar(0, 39) + "    1/250 frames  0.0 frames/s  ? left"},
      {80, 0, 120, 30, "\r  120 frames  4.0 frames/s"},
  };
  for (const Case& c : cases) {
    Recording run;
    ProgressMeter meter(run.out, true, c.total, run.clock(), c.width);
    run.now = c.seconds;
    meter.update(c.done);
    EXPECT_EQ(run.out.str(), c.expected) << "width " << c.width << ", " << c.done << " done";
  }
}

TEST(ProgressMeter, TerminalRedrawsInPlaceAndWipesALongerLine) {
  struct Case {
    int64_t total;
    std::vector<int64_t> updates;  // one a second
    std::string expected;
  };
  // The rate is frames over elapsed seconds, 11 / 2 = 5.5. The second line is one column shorter
  // than the first, so one space wipes the leftover character.
  const Case cases[] = {
      {0, {10, 11}, "\r  10 frames  10.0 frames/s\r  11 frames  5.5 frames/s "},
      // Beyond the total the bar goes; the new line is padded to the old one's 79 columns.
      {2,
       {2, 3},
       "\r" + bar(40, 0) + "  2/2 frames  2.0 frames/s  0:00 left" + "\r  3 frames  1.5 frames/s" +
           std::string(79 - 24, ' ')},
  };
  for (const Case& c : cases) {
    Recording run;
    ProgressMeter meter(run.out, true, c.total, run.clock(), 80);
    for (const int64_t done : c.updates) {
      run.now += 1;
      meter.update(done);
    }
    EXPECT_EQ(run.out.str(), c.expected) << "total " << c.total;
  }
}

TEST(ProgressMeter, TerminalDrawsTenTimesASecondAndAlwaysTheLastFrame) {
  Recording run;
  ProgressMeter meter(run.out, true, 32, run.clock(), 80);
  for (int done = 1; done <= 32; ++done) {
    // Drawing waits at least 0.1 s after the last drawn line. Frame 1 at 31.25 ms is drawn; frame
    // 4 at 125 ms is only 93.75 ms later and skipped; frame 5 at 156.25 ms is drawn. Frame 32 is
    // drawn as the last of the total, although it follows 29 by under 0.1 s.
    run.now = done / 32.0;  // a frame every 31.25 ms
    meter.update(done);
  }
  std::vector<int> drawn;
  std::istringstream in(run.out.str());
  // Lines are split on carriage returns. stoi reads the count after the bar's closing bracket,
  // skipping leading spaces and stopping at the slash.
  for (std::string line; std::getline(in, line, '\r');) {
    if (!line.empty()) {
      drawn.push_back(std::stoi(line.substr(line.find(']') + 1)));
    }
  }
  EXPECT_EQ(drawn, (std::vector<int>{1, 5, 9, 13, 17, 21, 25, 29, 32}));
}

TEST(ProgressMeter, FinishEndsOnlyADrawnTerminalLine) {
  for (const bool terminal : {true, false}) {
    for (const bool updated : {true, false}) {
      Recording run;
      ProgressMeter meter(run.out, terminal, 10, run.clock());
      if (updated) {
        meter.update(1);
      }
      const std::string before = run.out.str();
      meter.finish();
      // A second finish must add nothing. A log meter, or a terminal line never drawn, gets no
      // newline at all.
      meter.finish();
      EXPECT_EQ(run.out.str(), before + (terminal && updated ? "\n" : ""))
          << "terminal " << terminal << ", updated " << updated;
    }
  }
}

TEST(ProgressMeter, LogPrintsEachFivePercentStepOnceAndOnlyTheHighestOfAJump) {
  struct Case {
    int64_t total;
    std::vector<int64_t> updates;  // each 0.5 s of frames: 2 frames/s
    std::vector<std::string> expected;
  };
  // A line is printed only when the count crosses into a new 5 % step, and a jump over several
  // steps prints just the highest. So 17 of 100 crosses 5, 10 and 15 % and prints 15 %, 18 stays
  // in that step, and 60 prints 60 %. At 17 frames, 83 left at 2 a second is 41.5 s, shown as
  // 0:42. For a total of 250, 13 is 5.2 %, the first step.
  const Case cases[] = {
      {100,
       {3, 4, 17, 18, 60, 100},
       {"vtpl-host: 15 % (17/100 frames, 2.0 frames/s, 0:42 left)",
        "vtpl-host: 60 % (60/100 frames, 2.0 frames/s, 0:20 left)",
        "vtpl-host: 100 % (100/100 frames, 2.0 frames/s, 0:00 left)"}},
      {250, {12, 13}, {"vtpl-host: 5 % (13/250 frames, 2.0 frames/s, 1:59 left)"}},
      {0,
       {99, 100, 150, 250},
       {"vtpl-host: 100 frames, 2.0 frames/s", "vtpl-host: 250 frames, 2.0 frames/s"}},
      // Beyond the total: counted on without one, from the next hundred after the old total.
      {100,
       {100, 150, 199, 200},
       {"vtpl-host: 100 % (100/100 frames, 2.0 frames/s, 0:00 left)",
        "vtpl-host: 200 frames, 2.0 frames/s"}},
  };
  // Without a total, or past it, a line goes out when a new hundred frames is crossed, again only
  // the highest: 250 after 100 prints 250, not 200.
  for (const Case& c : cases) {
    Recording run;
    ProgressMeter meter(run.out, false, c.total, run.clock());
    for (const int64_t done : c.updates) {
      // Time is half a second per frame, so the rate is always 2.0 frames/s.
      run.now = done * 0.5;
      meter.update(done);
    }
    meter.finish();
    EXPECT_EQ(lines(run.out.str()), c.expected) << "total " << c.total;
  }
}

TEST(FormatDuration, RoundsUpAndAddsHoursOnlyWhenNeeded) {
  const double inf = std::numeric_limits<double>::infinity();
  // Durations round up to whole seconds before hours are added: 0.2 s shows as 0:01, and 3599.5 s
  // becomes 3600 and so 1:00:00. Negative, infinite and NaN durations show as ?.
  const std::pair<double, std::string> cases[] = {
      {0, "0:00"},     {0.2, "0:01"},       {59, "0:59"},        {59.2, "1:00"},
      {3599, "59:59"}, {3599.5, "1:00:00"}, {3600, "1:00:00"},   {36061, "10:01:01"},
      {-0.5, "?"},     {inf, "?"},          {std::nan(""), "?"},
  };
  for (const auto& [seconds, expected] : cases) {
    EXPECT_EQ(formatDuration(seconds), expected) << seconds;
  }
}

}  // namespace
}  // namespace vtpl::host
