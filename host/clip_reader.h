// Reads the frames of a video clip in presentation order: the first video stream of any file
// the system's demuxers and decoders can read.
#ifndef VTPL_HOST_CLIP_READER_H
#define VTPL_HOST_CLIP_READER_H

#include <cstdint>
#include <filesystem>
#include <string>

#include "av_handles.h"

namespace vtpl::host {

struct ClipInfo {
  int width = 0;
  int height = 0;
  Rational timeBase;   // of the frames' timestamps
  Rational frameRate;  // 0/1 when the file does not say
  // The frames the file says it holds, or as many as its duration at its frame rate; 0 when it
  // says neither. Only a guide: the frames decoded are what counts.
  int64_t frameCount = 0;
  std::string codec;  // the decoder's name
  // The colour primaries and transfer the stream is tagged with (AVColorPrimaries and
  // AVColorTransferCharacteristic values; 2 when untagged).
  int primaries = 2;
  int transfer = 2;
};

class ClipReader {
 public:
  // Opens the file and its first video stream's decoder. Throws ClipError naming the file.
  explicit ClipReader(const std::filesystem::path& path);
  ~ClipReader();
  ClipReader(const ClipReader&) = delete;
  ClipReader& operator=(const ClipReader&) = delete;

  const ClipInfo& info() const { return info_; }
  const std::filesystem::path& path() const { return path_; }
  // The next frame, or null after the last. Its best-effort timestamp is in info().timeBase.
  // Throws ClipError naming the file, the frame and the reason when the clip cannot be read on.
  FramePointer next();
  // Frames handed out so far.
  int64_t framesRead() const { return framesRead_; }

 private:
  [[noreturn]] void fail(const std::string& what, int code) const;

  std::filesystem::path path_;
  AVFormatContext* format_ = nullptr;
  CodecContextPointer decoder_;
  PacketPointer packet_;
  int stream_ = -1;
  bool draining_ = false;
  int64_t framesRead_ = 0;
  ClipInfo info_;
};

}  // namespace vtpl::host

#endif  // VTPL_HOST_CLIP_READER_H
