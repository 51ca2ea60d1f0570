#include "progress_meter.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <utility>

namespace vtpl::host {
namespace {

constexpr double kRedrawInterval = 0.1;     // at most 10 redraws a second
constexpr int64_t kStepsToFull = 20;        // log lines every 5 %
constexpr int64_t kFramesPerLogLine = 100;  // log lines when the total is unknown
constexpr int kMinBarCells = 10;
constexpr int kMaxBarCells = 40;

double steadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::string formatRate(double rate) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", rate);
  return text;
}

// Seconds until `total` frames are done at `rate`; "?" while the rate is not known.
std::string timeLeft(int64_t done, int64_t total, double rate) {
  return rate > 0 ? formatDuration(static_cast<double>(total - done) / rate) : "?";
}

// The frame count right-aligned to the total's digits, so the line keeps its layout.
std::string framesOfTotal(int64_t done, int64_t total) {
  std::string count = std::to_string(done);
  const std::string all = std::to_string(total);
  if (count.size() < all.size()) {
    count.insert(0, all.size() - count.size(), ' ');
  }
  return count + "/" + all;
}

// The terminal line without its '\r': a bar sized to the room left within `maxLength` when the
// total is known, otherwise the count and the rate alone.
std::string terminalText(int64_t done, int64_t total, double rate, std::size_t maxLength) {
  if (total == 0) {
    return "  " + std::to_string(done) + " frames  " + formatRate(rate) + " frames/s";
  }
  const std::string counts = "  " + framesOfTotal(done, total) + " frames  " + formatRate(rate) +
                             " frames/s  " + timeLeft(done, total, rate) + " left";
  const int room = static_cast<int>(maxLength) - 2 - static_cast<int>(counts.size());
  const int cells = std::clamp(room, kMinBarCells, kMaxBarCells);
  const auto filled = static_cast<std::size_t>(done * cells / total);
  return "[" + std::string(filled, '#') + std::string(cells - filled, '.') + "]" + counts;
}

}  // namespace

ProgressMeter::ProgressMeter(std::ostream& out, bool terminal, int64_t total, ProgressClock clock,
                             int width)
    : out_(out),
      terminal_(terminal),
      total_(std::max<int64_t>(total, 0)),
      clock_(clock ? std::move(clock) : ProgressClock(steadySeconds)),
      width_(width < 2 ? 80 : width),
      start_(clock_()) {}

void ProgressMeter::update(int64_t done) {
  done = std::max<int64_t>(done, 0);
  if (total_ != 0 && done > total_) {
    // The clip is longer than its header said: count on without a total. The log's lines so far
    // covered the frames up to the old total.
    hundredsPrinted_ = total_ / kFramesPerLogLine;
    total_ = 0;
  }
  const double now = clock_();
  if (terminal_) {
    drawOnTerminal(done, now);
  } else {
    printLogLine(done, now);
  }
}

void ProgressMeter::finish() {
  if (terminal_ && drawn_) {
    out_ << '\n' << std::flush;
    drawn_ = false;
    previousLength_ = 0;
  }
}

double ProgressMeter::rate(int64_t done, double now) const {
  const double elapsed = now - start_;
  return elapsed > 0 ? static_cast<double>(done) / elapsed : 0;
}

void ProgressMeter::drawOnTerminal(int64_t done, double now) {
  const bool last = total_ != 0 && done == total_;
  if (drawn_ && !last && now - lastDraw_ < kRedrawInterval) {
    return;
  }
  // One column short of the width: a full line would make some terminals wrap, and the '\r' would
  // then redraw only its last row.
  const auto maxLength = static_cast<std::size_t>(width_ - 1);
  std::string text = terminalText(done, total_, rate(done, now), maxLength);
  text.resize(std::min(maxLength, std::max(text.size(), previousLength_)), ' ');
  out_ << '\r' << text << std::flush;
  drawn_ = true;
  lastDraw_ = now;
  previousLength_ = text.size();
}

void ProgressMeter::printLogLine(int64_t done, double now) {
  const std::string rateText = formatRate(rate(done, now)) + " frames/s";
  if (total_ == 0) {
    const int64_t hundreds = done / kFramesPerLogLine;
    if (hundreds > hundredsPrinted_) {
      hundredsPrinted_ = hundreds;
      out_ << "vtpl-host: " << done << " frames, " << rateText << std::endl;
    }
    return;
  }
  const int64_t steps = done * kStepsToFull / total_;
  if (steps > stepsPrinted_) {
    stepsPrinted_ = steps;
    out_ << "vtpl-host: " << steps * (100 / kStepsToFull) << " % (" << done << "/" << total_
         << " frames, " << rateText << ", " << timeLeft(done, total_, rate(done, now)) << " left)"
         << std::endl;
  }
}

std::string formatDuration(double seconds) {
  // An estimate beyond 1e12 s (some 31,000 years) says nothing; the cap also keeps the cast in
  // range.
  if (!std::isfinite(seconds) || seconds < 0 || seconds > 1e12) {
    return "?";
  }
  const auto whole = static_cast<int64_t>(std::ceil(seconds));
  const int64_t hours = whole / 3600;
  const int minutes = static_cast<int>(whole / 60 % 60);
  const int secs = static_cast<int>(whole % 60);
  char text[48];
  if (hours > 0) {
    std::snprintf(text, sizeof text, "%lld:%02d:%02d", static_cast<long long>(hours), minutes,
                  secs);
  } else {
    std::snprintf(text, sizeof text, "%d:%02d", minutes, secs);
  }
  return text;
}

}  // namespace vtpl::host
