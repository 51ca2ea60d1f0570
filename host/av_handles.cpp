/*
 * Frees the video library's objects for the owning handles through the library's own free
 * functions, and turns its error codes into text; the allocators throw std::bad_alloc rather than
 * return an empty handle.
 */
#include "av_handles.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/error.h>
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

namespace vtpl::host {

// av_frame_free takes the pointer's address and sets only this local copy to null.
void FrameDeleter::operator()(AVFrame* frame) const {
  av_frame_free(&frame);
}
void PacketDeleter::operator()(AVPacket* packet) const {
  av_packet_free(&packet);
}
void CodecContextDeleter::operator()(AVCodecContext* context) const {
  avcodec_free_context(&context);
}
void ScalerDeleter::operator()(SwsContext* scaler) const {
  sws_freeContext(scaler);
}

FramePointer allocateFrame() {
  FramePointer frame(av_frame_alloc());
  if (!frame) {
    throw std::bad_alloc();
  }
  return frame;
}

PacketPointer allocatePacket() {
  PacketPointer packet(av_packet_alloc());
  if (!packet) {
    throw std::bad_alloc();
  }
  return packet;
}

std::string avErrorText(int code) {
  // The buffer is zero-filled and sized to the library's maximum error text, so the returned text
  // is always terminated.
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

}  // namespace vtpl::host
