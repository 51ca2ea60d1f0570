/*
 * Runs a render loop on the calling thread while a second thread keeps drawing the effect's
 * control. The two share a `DrawingTally` of atomic counters and a `FirstFailure`, which holds the
 * first error and the stop flag. The order is fixed: start the drawing thread, render the frames,
 * wait for at least one drawing, stop, join, then take the final progress. Each output and each
 * control picture is compared with the first of its kind. Progress snapshots add the process's
 * resident memory and the allocator's bytes in use.
 */
#include "soak.h"

#include <malloc.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <mutex>
#include <thread>

namespace vtpl::host {
namespace {

using Clock = std::chrono::steady_clock;

// The first error either thread meets; it also tells both threads to stop.
class FirstFailure {
 public:
  // Only the first message is kept, but every call sets the stop flag, so both threads end.
  void note(const std::string& what) {
    const std::lock_guard<std::mutex> guard(mutex_);
    if (what_.empty()) {
      what_ = what;
    }
    stop_.store(true);
  }
  bool stopped() const { return stop_.load(); }
  // Stops the threads without recording a failure, as at the normal end of the run.
  void stop() { stop_.store(true); }
  std::string what() const {
    const std::lock_guard<std::mutex> guard(mutex_);
    return what_;
  }

 private:
  mutable std::mutex mutex_;
  std::string what_;
  std::atomic<bool> stop_{false};
};

// What the interface thread shares with the rendering loop.
struct DrawingTally {
  // Stays -1 until the first frame is rendered; until then the drawing thread only sleeps.
  std::atomic<int> lastRenderedFrame{-1};
  std::atomic<bool> rendering{false};
  std::atomic<int> drawings{0};
  std::atomic<int> overlapping{0};
  std::atomic<int> differing{0};
};

// Draws the control for the frame last rendered until told to stop, comparing every picture
// with the first one.
void drawControlsUntilStopped(EffectHost& host, const SoakOptions& options, DrawingTally& tally,
                              FirstFailure& failure, Image& first) {
  while (!failure.stopped()) {
    const int frame = tally.lastRenderedFrame.load();
    if (frame < 0) {  // the editor draws the control for frames it has rendered
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      continue;
    }
    ControlOptions control = options.control;
    control.frameIndex = frame;
    control.frameCount = options.frames;
    // Sampled before the drawing starts, so a drawing counts as overlapping only if a render was
    // under way when it began.
    const bool overlapping = tally.rendering.load();
    try {
      const int32_t answer = host.drawControl(control);
      if (answer != kResultHandled) {
        failure.note("control drawing " + std::to_string(tally.drawings.load() + 1) +
                     ": the effect answered " + std::to_string(answer));
        return;
      }
    } catch (const std::exception& error) {
      failure.note("control drawing " + std::to_string(tally.drawings.load() + 1) + ": " +
                   error.what());
      return;
    } catch (...) {  // nothing may escape the thread
      failure.note("control drawing " + std::to_string(tally.drawings.load() + 1) +
                   ": an unknown exception");
      return;
    }
    // Only this thread changes `drawings`, so a count of 0 means this is the first picture. The
    // `first` it fills is read by the rendering thread only after `join`.
    if (tally.drawings.load() == 0) {
      first = host.controlPicture();
    } else if (host.controlPicture().rgba != first.rgba) {
      ++tally.differing;
    }
    ++tally.drawings;
    if (overlapping) {
      ++tally.overlapping;
    }
  }
}

}  // namespace

size_t residentBytes() {
  std::ifstream statm("/proc/self/statm");
  size_t totalPages = 0;
  size_t residentPages = 0;
  // statm lists the total size and then the resident size, both in pages; for example, 5000
  // resident pages of 4096 bytes gives 20,480,000 bytes.
  if (!(statm >> totalPages >> residentPages)) {
    return 0;
  }
  return residentPages * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

size_t heapBytesInUse() {
  // `uordblks` counts the bytes in use in malloc's arenas, and `hblkhd` the bytes in blocks it
  // mapped separately.
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

SoakResult runSoak(EffectHost& host, const Image& picture, const SoakOptions& options,
                   const std::function<void(const SoakProgress&)>& report) {
  SoakResult result;
  FirstFailure failure;
  DrawingTally tally;
  std::thread interface(
      [&] { drawControlsUntilStopped(host, options, tally, failure, result.firstDrawing); });

  Image& first = result.firstFrame;
  Clock::time_point since = Clock::now();
  SoakProgress previous;
  // Each rate covers the time since the previous snapshot; for example, 100 frames in 2 s gives 50
  // frames/s. The first interval starts just after the drawing thread was started.
  const auto takeProgress = [&](int frames) {
    const Clock::time_point now = Clock::now();
    const double seconds = std::chrono::duration<double>(now - since).count();
    SoakProgress progress;
    progress.frames = frames;
    progress.controlDrawings = tally.drawings.load();
    progress.overlappingDrawings = tally.overlapping.load();
    if (seconds > 0) {
      progress.framesPerSecond = (progress.frames - previous.frames) / seconds;
      progress.drawingsPerSecond = (progress.controlDrawings - previous.controlDrawings) / seconds;
    }
    progress.residentBytes = residentBytes();
    progress.heapBytes = heapBytesInUse();
    since = now;
    previous = progress;
    return progress;
  };

  int rendered = 0;
  while (rendered < options.frames && !failure.stopped()) {
    Image output;
    // When `renderFrame` throws, the `break` leaves this flag true; it is cleared only after the
    // join.
    tally.rendering.store(true);
    try {
      output = host.renderFrame(picture, options.asFloat, FrameOptions{false, false, rendered});
    } catch (const std::exception& error) {
      failure.note("frame " + std::to_string(rendered) + ": " + error.what());
      break;
    } catch (...) {
      failure.note("frame " + std::to_string(rendered) + ": an unknown exception");
      break;
    }
    tally.rendering.store(false);
    if (rendered == 0) {
      first = std::move(output);
    } else if (output.rgba != first.rgba) {
      ++result.differingFrames;
    }
    tally.lastRenderedFrame.store(rendered);
    ++rendered;
    // No report is made at the last frame, because the final report follows the loop. With 1000
    // frames and a report every 100, reports come at 100 to 900, and then once more at the end.
    if (options.reportEvery > 0 && rendered % options.reportEvery == 0 &&
        rendered < options.frames && report) {
      report(takeProgress(rendered));
    }
  }
  // The last frame's control drawing is waited for, as the editor shows the frame it stopped at.
  while (!failure.stopped() && rendered > 0 && tally.drawings.load() == 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // Ends the drawing thread on a normal finish; after a failure the flag is already set.
  failure.stop();
  interface.join();
  tally.rendering.store(false);

  // The final snapshot covers only the frames since the last periodic report, so its rates are for
  // that stretch alone.
  result.last = takeProgress(rendered);
  result.differingDrawings = tally.differing.load();
  result.failure = failure.what();
  if (report) {
    report(result.last);
  }
  return result;
}

}  // namespace vtpl::host
