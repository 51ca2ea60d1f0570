/*
 * Encodes frames losslessly with libavcodec's FFV1 encoder and muxes them with libavformat into
 * the container the path's extension names. Output goes to a PartialFile's temporary path until
 * finish(). The constructor checks the container, sets up the encoder from ClipFormat, creates the
 * single output stream and writes the header. write() queues each frame's duration and sends the
 * frame; drainPackets() puts those durations on the packets as they leave the encoder. finish()
 * flushes the encoder, writes the trailer, closes the file and commits it to its final name.
 */
#include "clip_writer.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
}

namespace vtpl::host {

// Only the file name is given to av_guess_format, so the extension alone picks the container.
const AVOutputFormat* checkClipContainer(const std::filesystem::path& path) {
  const AVOutputFormat* container = av_guess_format(nullptr, path.c_str(), nullptr);
  if (container == nullptr) {
    throw ClipError("cannot write '" + path.string() +
                    "': its extension names no container; use .mkv or a numbered PNG pattern "
                    "such as out/%06d.png");
  }
  // avformat_query_codec returns 1 only when the container can hold the codec; both 0 and a
  // negative "don't know" refuse the file.
  if (avformat_query_codec(container, AV_CODEC_ID_FFV1, FF_COMPLIANCE_NORMAL) != 1) {
    throw ClipError("cannot write '" + path.string() + "': a " + container->name +
                    " file cannot hold lossless FFV1 video; use .mkv or a numbered PNG pattern "
                    "such as out/%06d.png");
  }
  return container;
}

ClipWriter::ClipWriter(const std::filesystem::path& path, const ClipFormat& format)
    : file_(path), packet_(allocatePacket()) {
  const AVOutputFormat* container = checkClipContainer(path);
  const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_FFV1);
  if (codec == nullptr) {
    throw ClipError("cannot write '" + path.string() + "': this system has no FFV1 encoder");
  }
  // The container found above is passed in, and the file name is not, so no second guess is made
  // from the name.
  int result = avformat_alloc_output_context2(&muxer_, container, nullptr, nullptr);
  if (result < 0) {
    fail("cannot write", result);
  }
  encoder_.reset(avcodec_alloc_context3(codec));
  if (!encoder_) {
    throw std::bad_alloc();
  }
  AVCodecContext& encoder = *encoder_;
  encoder.width = format.width;
  encoder.height = format.height;
  // ClipFormat's integer fields are cast to libav's enums without checking, so they must already
  // hold values of those enums.
  encoder.pix_fmt = static_cast<AVPixelFormat>(format.pixelFormat);
  encoder.time_base = {format.timeBase.num, format.timeBase.den};
  encoder.framerate = {format.frameRate.num, format.frameRate.den};
  encoder.colorspace = static_cast<AVColorSpace>(format.colourMatrix);
  encoder.color_range = static_cast<AVColorRange>(format.colourRange);
  encoder.color_primaries = static_cast<AVColorPrimaries>(format.primaries);
  encoder.color_trc = static_cast<AVColorTransferCharacteristic>(format.transfer);
  encoder.thread_count = 0;
  // Version 3 codes slices in parallel and checks each with a CRC.
  av_opt_set_int(encoder.priv_data, "level", 3, 0);
  av_opt_set_int(encoder.priv_data, "slicecrc", 1, 0);
  // Containers that keep codec setup in their header need it as extradata rather than in the
  // packets.
  if ((container->flags & AVFMT_GLOBALHEADER) != 0) {
    encoder.flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  }
  result = avcodec_open2(&encoder, codec, nullptr);
  if (result < 0) {
    fail("cannot start the FFV1 encoder for", result);
  }
  AVStream* stream = avformat_new_stream(muxer_, nullptr);
  if (stream == nullptr) {
    throw std::bad_alloc();
  }
  // The stream starts in the encoder's time base. avformat_write_header may change it, which is
  // why drainPackets rescales every packet.
  stream->time_base = encoder.time_base;
  stream->avg_frame_rate = encoder.framerate;
  stream->r_frame_rate = encoder.framerate;
  result = avcodec_parameters_from_context(stream->codecpar, &encoder);
  if (result < 0) {
    fail("cannot write", result);
  }
  // Folders are created only after the encoder has opened, so a format the encoder refuses leaves
  // nothing new on disk.
  createParentFolders(path);
  // The muxer writes to the partial path; the final name is given only by commit() in finish().
  result = avio_open(&muxer_->pb, file_.partialPath().c_str(), AVIO_FLAG_WRITE);
  if (result < 0) {
    fail("cannot write", result);
  }
  result = avformat_write_header(muxer_, nullptr);
  if (result < 0) {
    fail("cannot write", result);
  }
}

ClipWriter::~ClipWriter() {
  // avio_closep sets pb to null, so after finish() has closed the file the check here skips a
  // second close.
  encoder_.reset();
  if (muxer_ != nullptr) {
    if (muxer_->pb != nullptr) {
      avio_closep(&muxer_->pb);
    }
    avformat_free_context(muxer_);
  }
}

void ClipWriter::fail(const std::string& what, int code) const {
  throw ClipError(what + " '" + path().string() + "': " + avErrorText(code));
}

// Takes every packet that is ready. EAGAIN means the encoder wants more frames, and AVERROR_EOF
// means it has been fully flushed.
void ClipWriter::drainPackets() {
  while (true) {
    int result = avcodec_receive_packet(encoder_.get(), packet_.get());
    if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) {
      return;
    }
    if (result < 0) {
      fail("cannot encode", result);
    }
    // Only one stream is ever created, at index 0.
    packet_->stream_index = 0;
    // FFV1 codes every frame on its own: packets come out in the frames' order.
    if (!durations_.empty()) {
      // Each packet takes the duration that write() queued for its frame. With the queue empty,
      // the packet keeps the duration the encoder gave it.
      packet_->duration = durations_.front();
      durations_.pop_front();
    }
    av_packet_rescale_ts(packet_.get(), encoder_->time_base, muxer_->streams[0]->time_base);
    result = av_interleaved_write_frame(muxer_, packet_.get());
    if (result < 0) {
      fail("cannot write", result);
    }
  }
}

void ClipWriter::write(AVFrame& frame, int64_t duration) {
  // The duration is queued before the frame is sent, so it is already there if the packet comes
  // out during this same call.
  durations_.push_back(duration);
  int result = avcodec_send_frame(encoder_.get(), &frame);
  if (result < 0) {
    fail("cannot encode", result);
  }
  drainPackets();
}

void ClipWriter::finish() {
  // A null frame starts the flush; AVERROR_EOF is accepted because it only says the encoder was
  // flushed already.
  int result = avcodec_send_frame(encoder_.get(), nullptr);
  if (result < 0 && result != AVERROR_EOF) {
    fail("cannot encode", result);
  }
  drainPackets();
  result = av_write_trailer(muxer_);
  if (result < 0) {
    fail("cannot write", result);
  }
  // The close is checked before the commit, so a clip whose last bytes failed to write never takes
  // the final name.
  result = avio_closep(&muxer_->pb);
  if (result < 0) {
    fail("cannot write", result);
  }
  file_.commit();
}

}  // namespace vtpl::host
