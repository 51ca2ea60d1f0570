// Writes a lossless clip: FFV1 video in the container the file's extension names (Matroska for
// .mkv). Frames go into a hidden file beside the final one, which takes the final name only
// once the clip is whole, so a failed run never leaves a broken clip under the name asked for.
#ifndef VTPL_HOST_CLIP_WRITER_H
#define VTPL_HOST_CLIP_WRITER_H

#include <cstdint>
#include <deque>
#include <filesystem>

#include "av_handles.h"
#include "partial_file.h"

namespace vtpl::host {

struct ClipFormat {
  int width = 0;
  int height = 0;
  int pixelFormat = -1;  // an AVPixelFormat that FFV1 takes
  Rational timeBase;     // of the frames' timestamps
  Rational frameRate;    // 0/1 when unknown
  // The colour tags written with the stream, as AVColorSpace, AVColorRange, AVColorPrimaries
  // and AVColorTransferCharacteristic values; the defaults say RGB, full range and nothing of
  // the primaries and transfer.
  int colourMatrix = 0;
  int colourRange = 2;
  int primaries = 2;
  int transfer = 2;
};

class ClipWriter {
 public:
  // Throws ClipError naming the file when its container is unknown or cannot hold FFV1, or the
  // file cannot be made.
  ClipWriter(const std::filesystem::path& path, const ClipFormat& format);
  // Without finish(), removes what was written.
  ~ClipWriter();
  ClipWriter(const ClipWriter&) = delete;
  ClipWriter& operator=(const ClipWriter&) = delete;

  // Encodes a frame of the clip's size and format whose pts (in the format's time base) is later
  // than the previous frame's; `duration` is how long it shows, in the same time base.
  void write(AVFrame& frame, int64_t duration);
  // Ends the clip and gives it its final name. Throws ClipError when any of it fails.
  void finish();
  const std::filesystem::path& path() const { return file_.path(); }

 private:
  [[noreturn]] void fail(const std::string& what, int code) const;
  void drainPackets();

  PartialFile file_;
  AVFormatContext* muxer_ = nullptr;
  CodecContextPointer encoder_;
  PacketPointer packet_;
  std::deque<int64_t> durations_;  // of the frames sent and not yet out as packets
};

// The container the file's extension names. Throws ClipError naming the file, and why, when it
// names none or one that cannot hold FFV1.
const AVOutputFormat* checkClipContainer(const std::filesystem::path& path);

}  // namespace vtpl::host

#endif  // VTPL_HOST_CLIP_WRITER_H
