/*
 * Drives a clip through the effect host one frame at a time. Frames are decoded and picked by
 * FrameRange, converted to an Image, optionally measured for luma, rendered, optionally followed
 * by a control draw, and written to the sinks with timestamps from OutputClock. Each stage runs
 * inside timed(), which adds its elapsed time to the matching StageSeconds field even when the
 * stage throws. The loop ends when the range or the clip runs out, or when the stop flag is found
 * set before a frame. A HostError from rendering is rethrown with the frame number in front.
 */
#include "clip_render.h"

#include <algorithm>
#include <chrono>
#include <string>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/mathematics.h>
}

namespace vtpl::host {
namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Times what `work` does and adds it to `total`.
template <typename Work>
auto timed(double& total, Work&& work) {
  // The Adder's destructor adds the elapsed time on every way out, including a throw from work,
  // and it runs after work()'s result has been built.
  const Clock::time_point start = Clock::now();
  struct Adder {
    double& total;
    Clock::time_point start;
    ~Adder() { total += secondsSince(start); }
  } adder{total, start};
  // Returns whatever work returns, so the same helper serves the void stages and the render and
  // control stages that yield values.
  return work();
}

// Timestamps for the outputs: the frame's own, made later than the previous one when the clip
// repeats or lacks them, and durations of `step` frames so the output plays at the clip's pace.
class OutputClock {
 public:
  // frameDuration_ is one frame in the clip's time base. Example: a time base of 1/90000 and a
  // rate of 25/1 give frameTime 1/25 and av_rescale_q(1, 1/25, 1/90000) = 3600; with step 3, each
  // output lasts 10800. An unknown rate, or one whose frame rounds to 0 ticks, falls back to 1
  // tick.
  OutputClock(const ClipInfo& info, int64_t step) {
    const AVRational timeBase = {info.timeBase.num, info.timeBase.den};
    const AVRational frameTime = {info.frameRate.den, info.frameRate.num};
    frameDuration_ = info.frameRate.num > 0 ? av_rescale_q(1, frameTime, timeBase) : 1;
    frameDuration_ = frameDuration_ > 0 ? frameDuration_ : 1;
    duration_ = frameDuration_ * step;
  }

  // Uses the decoder's best-effort timestamp, or the frame number times one frame when there is
  // none. Any value not above the previous one is moved to previous + 1, so the timestamps handed
  // to the sinks strictly increase.
  int64_t ptsOf(const AVFrame& frame, int64_t index) {
    int64_t pts = frame.best_effort_timestamp;
    if (pts == AV_NOPTS_VALUE) {
      pts = index * frameDuration_;
    }
    // anyBefore_ lets the first frame keep its timestamp even when that timestamp is 0 or
    // negative.
    if (anyBefore_ && pts <= last_) {
      pts = last_ + 1;
    }
    anyBefore_ = true;
    last_ = pts;
    return pts;
  }

  int64_t duration() const { return duration_; }

 private:
  int64_t frameDuration_ = 1;
  int64_t duration_ = 1;
  bool anyBefore_ = false;
  int64_t last_ = 0;
};

// The next frame the range takes, or null after the range's or the clip's last. Frames before
// the range and between its steps are decoded and passed over: frame numbers count every frame
// of the clip, which seeking could not promise.
FramePointer nextInRange(ClipReader& reader, const FrameRange& range, int64_t& index) {
  // index is taken from the reader's count after each decode, so it is the frame's number in the
  // whole clip, whether or not the range takes that frame.
  while (FramePointer frame = reader.next()) {
    index = reader.framesRead() - 1;
    // Returning at the range's end spares decoding the rest of the clip.
    if (range.end && index >= *range.end) {
      return nullptr;
    }
    if (range.includes(index)) {
      return frame;
    }
  }
  return nullptr;
}

std::string frameText(int64_t index) {
  return "frame " + std::to_string(index);
}

}  // namespace

// Example: first 10, end 20 and step 3 take frames 10, 13, 16 and 19.
bool FrameRange::includes(int64_t frame) const {
  return frame >= first && (!end || frame < *end) && (frame - first) % step == 0;
}

// The range is cut to the clip's length when that length is known. With neither an end nor a
// length, last is 0 and the count is 0. Example: first 10, no end, a clip of 100 frames and step 3
// give (100 − 10 + 2) / 3 = 30 frames, the last being frame 97.
int64_t FrameRange::countWithin(int64_t clipFrames) const {
  int64_t last = end.value_or(clipFrames);
  if (clipFrames > 0) {
    last = std::min(last, clipFrames);
  }
  return last <= first ? 0 : (last - first + step - 1) / step;
}

ClipRenderResult renderClip(EffectHost& host, ClipReader& reader,
                            const ClipRenderOptions& options) {
  ClipRenderResult result;
  const Clock::time_point start = Clock::now();
  FrameConverter converter;
  // The clock is built with the range's step, so each output lasts as long as the clip frames it
  // stands for.
  OutputClock clock(reader.info(), options.range.step);
  bool first = true;
  while (true) {
    // The flag is read only between frames, so a frame that has begun is always rendered and
    // written in full.
    if (options.stop != nullptr && options.stop->load()) {
      result.interrupted = true;
      break;
    }
    int64_t index = 0;
    FramePointer frame;
    Image picture;
    // Decoding and conversion share one timer, and the same converter serves every frame of the
    // loop.
    timed(result.seconds.decoding, [&] {
      frame = nextInRange(reader, options.range, index);
      if (frame) {
        picture = converter.convert(*frame);
      }
    });
    if (!frame) {
      break;
    }
    // started runs once, with the first frame taken, before anything is rendered.
    if (first && options.started) {
      options.started(readColour(*frame));
    }
    first = false;
    const int64_t pts = clock.ptsOf(*frame, index);
    // The decoded frame is released once its timestamp is taken; after this point only the
    // converted picture is used.
    frame.reset();
    if (options.luma) {
      timed(result.seconds.measuring, [&] {
        // The luma row's time is pts × time base in seconds. Example: pts 3600 at 1/90000 gives
        // 0.04 s.
        result.luma.push_back(
            measureLuma(picture, *options.luma, index, pts * reader.info().timeBase.value()));
      });
    }
    FrameOptions frameOptions;
    frameOptions.frameIndex = static_cast<int32_t>(index);
    const Image output = timed(result.seconds.rendering, [&] {
      try {
        return host.renderFrame(picture, options.asFloat, frameOptions);
      } catch (const HostError& error) {
        // Only HostError is rethrown with the frame number in front; ClipError and other
        // exceptions pass through unchanged.
        throw HostError(frameText(index) + ": " + error.what());
      }
    });
    if (options.control) {
      ControlOptions control = *options.control;
      control.frameIndex = static_cast<int32_t>(index);
      // The count is raised to at least index + 1, so the effect is never told a frame beyond the
      // count. This matters when the file's count is only an estimate, or 0.
      control.frameCount =
          static_cast<int32_t>(std::max<int64_t>(reader.info().frameCount, index + 1));
      const int32_t answer =
          timed(result.seconds.control, [&] { return host.drawControl(control); });
      // Any answer other than kResultHandled ends the run, with the number the effect returned.
      if (answer != kResultHandled) {
        throw HostError(frameText(index) + ": the effect did not draw the scope control (Notify " +
                        "answered " + std::to_string(answer) + ")");
      }
    }
    timed(result.seconds.encoding, [&] {
      if (options.output != nullptr) {
        // Both sinks receive the same pts and duration, so the rendered clip and the control clip
        // stay in step.
        options.output->write(output, index, pts, clock.duration());
      }
      if (options.controlOutput != nullptr) {
        options.controlOutput->write(host.controlPicture(), index, pts, clock.duration());
      }
    });
    // result.frames counts frames rendered, not clip frame numbers, so progress reports how much
    // of the range is done.
    ++result.frames;
    if (options.progress) {
      options.progress(result.frames);
    }
  }
  // The total covers the whole run, including the time spent between the timed stages.
  result.totalSeconds = secondsSince(start);
  return result;
}

}  // namespace vtpl::host
