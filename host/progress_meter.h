// The progress of a long render: on a terminal one bar redrawn in place, in a log file or a pipe
// one plain line per 5 % step, so neither fills the screen nor the log with redraws.
#ifndef VTPL_HOST_PROGRESS_METER_H
#define VTPL_HOST_PROGRESS_METER_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

namespace vtpl::host {

// Seconds on a steady clock; tests pass their own.
using ProgressClock = std::function<double()>;

class ProgressMeter {
 public:
  // `total`: frames expected, 0 when unknown. `terminal`: whether `out` is a terminal. `width`: the
  // terminal's columns (under 2 means not known: 80). No clock given: the steady clock.
  ProgressMeter(std::ostream& out, bool terminal, int64_t total, ProgressClock clock = {},
                int width = 80);

  // After each finished frame: `done` frames finished so far (1, 2, ...). More than `total` makes
  // the total unknown from then on.
  void update(int64_t done);

  // At the end, also after an interruption or a failure: on a terminal ends the bar's line so later
  // messages start on a fresh one (only if a bar was drawn); otherwise prints nothing.
  void finish();

 private:
  void drawOnTerminal(int64_t done, double now);
  void printLogLine(int64_t done, double now);
  double rate(int64_t done, double now) const;

  std::ostream& out_;
  bool terminal_;
  int64_t total_;  // 0: unknown
  ProgressClock clock_;
  int width_;
  double start_;
  // Terminal: whether a line is open, when it was last drawn and how long it was.
  bool drawn_ = false;
  double lastDraw_ = 0;
  std::size_t previousLength_ = 0;
  // Log: the highest 5 % step and hundred of frames already printed.
  int64_t stepsPrinted_ = 0;
  int64_t hundredsPrinted_ = 0;
};

// "m:ss" or "h:mm:ss" for a number of seconds, rounded up to whole seconds; "?" for a negative,
// non-finite or unprintably large number.
std::string formatDuration(double seconds);

}  // namespace vtpl::host

#endif  // VTPL_HOST_PROGRESS_METER_H
