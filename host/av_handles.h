// Owning handles for the video library's objects the host uses, and its error texts.
#ifndef VTPL_HOST_AV_HANDLES_H
#define VTPL_HOST_AV_HANDLES_H

#include <memory>
#include <string>

#include "host_error.h"

extern "C" {
struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVOutputFormat;
struct AVPacket;
struct SwsContext;
}

namespace vtpl::host {

// A clip that cannot be read or written; the message names the file and the reason.
class ClipError : public HostError {
 public:
  using HostError::HostError;
};

struct FrameDeleter {
  void operator()(AVFrame* frame) const;
};
struct PacketDeleter {
  void operator()(AVPacket* packet) const;
};
struct CodecContextDeleter {
  void operator()(AVCodecContext* context) const;
};
struct ScalerDeleter {
  void operator()(SwsContext* scaler) const;
};

using FramePointer = std::unique_ptr<AVFrame, FrameDeleter>;
using PacketPointer = std::unique_ptr<AVPacket, PacketDeleter>;
using CodecContextPointer = std::unique_ptr<AVCodecContext, CodecContextDeleter>;
using ScalerPointer = std::unique_ptr<SwsContext, ScalerDeleter>;

FramePointer allocateFrame();
PacketPointer allocatePacket();

// The library's text for an error code ("Invalid data found when processing input").
std::string avErrorText(int code);

// A whole-number ratio, such as a time base or a frame rate; 0/1 when unknown.
struct Rational {
  int num = 0;
  int den = 1;
  double value() const { return den == 0 ? 0.0 : static_cast<double>(num) / den; }
};

}  // namespace vtpl::host

#endif  // VTPL_HOST_AV_HANDLES_H
