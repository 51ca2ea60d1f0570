/*
 * Turns a TestClip description into an encoded clip. Each frame is allocated in the clip's planar
 * YUV format, every sample is filled from the clip's content function, and the frame is handed to
 * a ClipWriter, which is finished after the last frame. The levels that map a Stripe's 0-to-1 luma
 * and ±0.5 chroma onto codes are worked out once, from the pixel format's depth and range, and
 * every frame shares them.
 */
#include "test_clips.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "clip_writer.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixdesc.h>
}

namespace waveform_test {

using vtpl::host::allocateFrame;
using vtpl::host::ClipFormat;
using vtpl::host::ClipWriter;
using vtpl::host::FramePointer;

// Green gets the luma weight that red and blue leave, and each difference is scaled so a pure
// primary reaches ±0.5; under BT.709 (kr 0.2126), red (1,0,0) gives luma 0.2126 and Cr
// 0.7874/1.5748 = 0.5.
Stripe stripeOfRgb(double red, double green, double blue, double kr, double kb) {
  const double luma = kr * red + (1 - kr - kb) * green + kb * blue;
  return {luma, (blue - luma) / (2 - 2 * kb), (red - luma) / (2 - 2 * kr)};
}

Stripe stripeAt(const std::vector<Stripe>& stripes, double position) {
  // A position of 1 would index one past the end, so the index is clamped; with four stripes, 0.3
  // picks stripe 1 and 1.0 picks stripe 3.
  const auto index = static_cast<size_t>(position * stripes.size());
  return stripes[std::min(index, stripes.size() - 1)];
}

void writeTestClip(const TestClip& clip) {
  const auto format = static_cast<AVPixelFormat>(clip.pixelFormat);
  const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(format);
  const int depth = descriptor->comp[0].depth;
  // Limited-range levels are the 8-bit ones times 2^(depth−8): at 10 bits, black is 64, the luma
  // span 876, mid chroma 512 and its span 896.
  const double scale = std::ldexp(1.0, depth - 8);
  const double largest = std::ldexp(1.0, depth) - 1;
  const double black = clip.fullRange ? 0 : 16 * scale;
  const double lumaSpan = clip.fullRange ? largest : 219 * scale;
  const double chromaMiddle = clip.fullRange ? std::ldexp(1.0, depth - 1) : 128 * scale;
  const double chromaSpan = clip.fullRange ? largest : 224 * scale;
  // Clamps before rounding, so luma beyond white or black saturates at the ends of the code range.
  const auto code = [&](double value) {
    return static_cast<int>(std::lround(std::fmin(std::fmax(value, 0.0), largest)));
  };

  ClipFormat clipFormat;
  clipFormat.width = clip.width;
  clipFormat.height = clip.height;
  clipFormat.pixelFormat = clip.pixelFormat;
  // The time base is the reciprocal of the frame rate, so each frame's pts is just its index.
  clipFormat.timeBase = {clip.frameRate.den, clip.frameRate.num};
  clipFormat.frameRate = clip.frameRate;
  clipFormat.colourMatrix = clip.colourMatrix;
  clipFormat.colourRange = clip.fullRange ? AVCOL_RANGE_JPEG : AVCOL_RANGE_MPEG;
  ClipWriter writer(clip.path, clipFormat);
  for (int index = 0; index < clip.frames; ++index) {
    FramePointer frame = allocateFrame();
    frame->width = clip.width;
    frame->height = clip.height;
    frame->format = format;
    frame->colorspace = static_cast<AVColorSpace>(clip.colourMatrix);
    frame->color_range =
        clipFormat.colourRange == AVCOL_RANGE_JPEG ? AVCOL_RANGE_JPEG : AVCOL_RANGE_MPEG;
    frame->pts = index;
    if (av_frame_get_buffer(frame.get(), 0) < 0) {
      throw std::bad_alloc();
    }
    for (int plane = 0; plane < 3; ++plane) {
      const int shiftX = plane == 0 ? 0 : descriptor->log2_chroma_w;
      const int shiftY = plane == 0 ? 0 : descriptor->log2_chroma_h;
      // Rounds the subsampled size up: a 65-wide 4:2:0 picture has 33 chroma columns.
      const int width = (clip.width + (1 << shiftX) - 1) >> shiftX;
      const int height = (clip.height + (1 << shiftY) - 1) >> shiftY;
      for (int y = 0; y < height; ++y) {
        uint8_t* row = frame->data[plane] + static_cast<ptrdiff_t>(y) * frame->linesize[plane];
        for (int x = 0; x < width; ++x) {
          // A chroma sample takes the signal at the first luma column it covers.
          const Stripe s = clip.content(index, static_cast<double>(x << shiftX) / clip.width);
          const int value = plane == 0   ? code(black + s.luma * lumaSpan)
                            : plane == 1 ? code(chromaMiddle + s.cb * chromaSpan)
                                         : code(chromaMiddle + s.cr * chromaSpan);
          // Formats deeper than 8 bits store each sample in two bytes.
          if (depth > 8) {
            reinterpret_cast<uint16_t*>(row)[x] = static_cast<uint16_t>(value);
          } else {
            row[x] = static_cast<uint8_t>(value);
          }
        }
      }
    }
    writer.write(*frame, 1);
  }
  writer.finish();
}

}  // namespace waveform_test
