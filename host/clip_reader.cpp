/*
 * Opens a media file with libavformat, picks its best video stream and a decoder for it, records
 * the stream's size, timing and colour tags, and then hands out decoded frames one at a time. The
 * constructor fills info_ once and must succeed before next() is used. next() pulls packets
 * through the shared packet_ buffer into decoder_, counts the frames returned in framesRead_, and
 * switches to draining_ when the file ends. Each failure throws ClipError, which carries the path
 * and libav's error text through fail().
 */
#include "clip_reader.h"

#include <cmath>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace vtpl::host {
namespace {

Rational rationalOf(AVRational value) {
  return {value.num, value.den};
}

// Prefers the frame count the stream states. Otherwise it estimates from the stream's duration, or
// from the whole file's when the stream has none, times the frame rate. Example: a 10 s file at
// 25/1 gives llround(10 × 25) = 250, and 2 s at 30000/1001 gives llround(59.94) = 60.
int64_t frameCountOf(const AVFormatContext& format, const AVStream& stream, AVRational rate) {
  if (stream.nb_frames > 0) {
    return stream.nb_frames;
  }
  // Without a usable rate no estimate can be made, so the count falls back to 0.
  if (rate.num <= 0 || rate.den <= 0) {
    return 0;
  }
  double seconds = 0;
  if (stream.duration != AV_NOPTS_VALUE && stream.duration > 0) {
    seconds = static_cast<double>(stream.duration) * av_q2d(stream.time_base);
  } else if (format.duration != AV_NOPTS_VALUE && format.duration > 0) {
    // The format's duration is in AV_TIME_BASE units (microseconds), not in the stream's time
    // base.
    seconds = static_cast<double>(format.duration) / AV_TIME_BASE;
  }
  return std::llround(seconds * av_q2d(rate));
}

}  // namespace

ClipReader::ClipReader(const std::filesystem::path& path) : path_(path), packet_(allocatePacket()) {
  // When this call fails, libavformat frees the context and leaves format_ null.
  int result = avformat_open_input(&format_, path.c_str(), nullptr, nullptr);
  if (result < 0) {
    fail("cannot open", result);
  }
  result = avformat_find_stream_info(format_, nullptr);
  if (result < 0) {
    fail("cannot read the streams of", result);
  }
  const AVCodec* codec = nullptr;
  // The decoder chosen for the stream comes back through codec, so no separate lookup is needed.
  // Passing -1 twice lets libav choose both the stream and any related one.
  stream_ = av_find_best_stream(format_, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
  // A file with no video gets its own message rather than libav's error text.
  if (stream_ == AVERROR_STREAM_NOT_FOUND) {
    throw ClipError("'" + path_.string() + "' holds no video stream");
  }
  if (stream_ < 0) {
    fail(stream_ == AVERROR_DECODER_NOT_FOUND ? "has no decoder for the video of" : "cannot use",
         stream_);
  }
  AVStream* stream = format_->streams[stream_];
  decoder_.reset(avcodec_alloc_context3(codec));
  if (!decoder_) {
    throw std::bad_alloc();
  }
  result = avcodec_parameters_to_context(decoder_.get(), stream->codecpar);
  if (result >= 0) {
    decoder_->thread_count = 0;  // as many threads as the machine has
    // Setting pkt_timebase lets the decoder fill best_effort_timestamp in the stream's time base,
    // which is the time base info().timeBase reports.
    decoder_->pkt_timebase = stream->time_base;
    result = avcodec_open2(decoder_.get(), codec, nullptr);
  }
  if (result < 0) {
    fail("cannot open the decoder for", result);
  }
  // av_guess_frame_rate gives 0/1 when it cannot tell. frameRate then keeps its default, while
  // frameCountOf receives the raw rate and returns 0 unless the stream states a frame count.
  const AVRational rate = av_guess_frame_rate(format_, stream, nullptr);
  info_.width = stream->codecpar->width;
  info_.height = stream->codecpar->height;
  info_.timeBase = rationalOf(stream->time_base);
  info_.frameRate = rate.num > 0 && rate.den > 0 ? rationalOf(rate) : Rational{};
  info_.frameCount = frameCountOf(*format_, *stream, rate);
  info_.codec = codec->name;
  info_.primaries = stream->codecpar->color_primaries;
  info_.transfer = stream->codecpar->color_trc;
}

ClipReader::~ClipReader() {
  // The decoder is released before the format context it was set up from.
  decoder_.reset();
  avformat_close_input(&format_);
}

void ClipReader::fail(const std::string& what, int code) const {
  throw ClipError(what + " '" + path_.string() + "': " + avErrorText(code));
}

// Each pass first asks the decoder for a finished frame. Another packet is read and sent only when
// the decoder answers EAGAIN, so frames buffered inside the decoder are taken before more input is
// fed. Packets of other streams are read and dropped.
FramePointer ClipReader::next() {
  FramePointer frame = allocateFrame();
  while (true) {
    int result = avcodec_receive_frame(decoder_.get(), frame.get());
    if (result == 0) {
      ++framesRead_;
      return frame;
    }
    // After the null flush packet has gone in, EAGAIN can no longer mean that input is needed, so
    // it is treated as the end, just as AVERROR_EOF is.
    if (result == AVERROR_EOF || (result == AVERROR(EAGAIN) && draining_)) {
      return nullptr;
    }
    if (result != AVERROR(EAGAIN)) {
      fail("cannot decode frame " + std::to_string(framesRead_) + " of", result);
    }
    result = av_read_frame(format_, packet_.get());
    if (result == AVERROR_EOF) {
      // At the end of the file a null packet flushes the decoder, so its delayed frames still come
      // out on the following receive calls.
      draining_ = true;
      avcodec_send_packet(decoder_.get(), nullptr);
      continue;
    }
    if (result < 0) {
      fail("cannot read on after frame " + std::to_string(framesRead_) + " of", result);
    }
    // For another stream's packet, result keeps av_read_frame's non-negative value, so the error
    // check below passes it.
    if (packet_->stream_index == stream_) {
      result = avcodec_send_packet(decoder_.get(), packet_.get());
    }
    // The packet is unreferenced on every pass so that packet_ can be reused by the next read.
    av_packet_unref(packet_.get());
    if (result < 0 && result != AVERROR(EAGAIN)) {
      fail("cannot decode frame " + std::to_string(framesRead_) + " of", result);
    }
  }
}

}  // namespace vtpl::host
