// The editor's two threads at once, for as long as asked: frames rendered one after another on
// the render thread while the interface thread draws the scope control again and again, every
// picture checked against the first of its kind, with the frame rate and the process's resident
// memory taken at intervals.
#ifndef VTPL_HOST_SOAK_H
#define VTPL_HOST_SOAK_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "effect_host.h"
#include "image.h"

namespace vtpl::host {

struct SoakOptions {
  int frames = 1000;
  int reportEvery = 100;  // frames between progress reports; 0: none
  bool asFloat = false;
  ControlOptions control;
};

// Where a soak stands after some frames.
struct SoakProgress {
  int frames = 0;                // frames rendered so far
  int controlDrawings = 0;       // control drawings finished so far
  int overlappingDrawings = 0;   // drawings that began while a frame was rendering
  double framesPerSecond = 0;    // since the previous report
  double drawingsPerSecond = 0;  // since the previous report
  size_t residentBytes = 0;
  size_t heapBytes = 0;  // what the process's allocator has handed out and not had back      // the
                         // process's resident memory now
};

struct SoakResult {
  SoakProgress last;
  int differingFrames = 0;    // outputs unlike the first frame's
  int differingDrawings = 0;  // control pictures unlike the first drawing's
  std::string failure;        // the first error either thread met; empty when none
  Image firstFrame;           // the first output, which every later one must equal
  Image firstDrawing;         // the first control picture, likewise
  bool clean() const { return failure.empty() && differingFrames == 0 && differingDrawings == 0; }
};

// Renders `options.frames` frames of `picture` (frame index 0, 1, ...) through an opened host
// with GL and the control attached, while another thread draws the control for the frame last
// rendered. Every frame is the same picture, so every output must equal the first and every
// control picture the first drawing's. Calls `report` every `options.reportEvery` frames and
// once at the end, from the rendering thread. Stops at the first error, which it returns.
SoakResult runSoak(EffectHost& host, const Image& picture, const SoakOptions& options,
                   const std::function<void(const SoakProgress&)>& report = {});

// The resident memory of this process, from /proc/self/statm; 0 when unreadable.
size_t residentBytes();
// The memory malloc has handed out and not had back, in its arenas and mapped blocks. Next to
// the resident memory it tells a leak (both grow) from memory the allocator keeps for reuse.
size_t heapBytesInUse();

}  // namespace vtpl::host

#endif  // VTPL_HOST_SOAK_H
