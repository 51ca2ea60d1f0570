// A clip through the effect, frame by frame, as the editor plays it with the scope panel open:
// each decoded frame is rendered on the render thread, then the scope control is drawn for it on
// the interface thread; the outputs go to their sinks and the frame's luma figures are taken.
#ifndef VTPL_HOST_CLIP_RENDER_H
#define VTPL_HOST_CLIP_RENDER_H

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "clip_reader.h"
#include "effect_host.h"
#include "frame_conversion.h"
#include "luma_statistics.h"
#include "picture_sink.h"

namespace vtpl::host {

// Which of a clip's frames, counted from 0 in presentation order: from `first` up to but not
// including `end`, every `step`th.
struct FrameRange {
  int64_t first = 0;
  std::optional<int64_t> end;
  int64_t step = 1;

  bool includes(int64_t frame) const;
  // How many frames of a clip of `clipFrames` frames the range takes; 0 when that is unknown.
  int64_t countWithin(int64_t clipFrames) const;
};

struct ClipRenderOptions {
  FrameRange range;
  bool asFloat = false;                   // float layers for 8-bit clips too
  std::optional<ControlOptions> control;  // draw the control for every frame, at this size
  std::optional<LumaWeights> luma;        // take every frame's luma figures with these weights
  PictureSink* output = nullptr;          // where the rendered frames go, if anywhere
  PictureSink* controlOutput = nullptr;   // where the control pictures go, if anywhere
  // Called once the first frame is decoded, before it is rendered.
  std::function<void(const ColourReading&)> started;
  // Called after every frame with the number of frames done.
  std::function<void(int64_t)> progress;
  // Checked before each frame: when set, the render stops there.
  const std::atomic<bool>* stop = nullptr;
};

// Seconds spent in each stage.
struct StageSeconds {
  double decoding = 0;  // reading, decoding and converting to RGB
  double rendering = 0;
  double control = 0;
  double encoding = 0;  // the outputs' encoding and writing
  double measuring = 0;
};

struct ClipRenderResult {
  int64_t frames = 0;  // frames rendered
  bool interrupted = false;
  StageSeconds seconds;
  double totalSeconds = 0;
  std::vector<FrameLuma> luma;  // one per frame, when asked
};

// Renders the range's frames through an opened host with GL (told the clip's size as its parent
// layer, the control attached when it is drawn). Throws ClipError or HostError, naming the frame,
// when a frame cannot be read, rendered or written; the sinks are then left unfinished.
ClipRenderResult renderClip(EffectHost& host, ClipReader& reader, const ClipRenderOptions& options);

}  // namespace vtpl::host

#endif  // VTPL_HOST_CLIP_RENDER_H
