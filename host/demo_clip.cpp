/*
 * Builds the demo clip frame by frame. The colour-bar test frame is scaled by a gain that rises
 * over the clip, and fillFrame turns it with the Rec. 709 matrix into limited-range 8-bit 4:2:0
 * planes. Each frame then goes to a ClipWriter in turn. One frame buffer is allocated up front and
 * made writable before each refill, and the writer is finished after the last frame.
 */
#include "demo_clip.h"

#include <algorithm>
#include <cmath>

#include "clip_writer.h"
#include "test_frame.h"

extern "C" {
#include <libavutil/frame.h>
}

namespace vtpl::host {
namespace {

constexpr double kKr = 0.2126;  // Rec. 709
constexpr double kKb = 0.0722;

// Rounds middle plus value times span and clamps it to 1..254, so codes 0 and 255 never appear.
// For example, luma 1.3 gives 16 + 284.7 = 300.7, which rounds to 301 and is clamped to 254.
uint8_t videoCode(double value, double middle, double span) {
  return static_cast<uint8_t>(std::clamp(std::lround(middle + value * span), 1L, 254L));
}

// One frame of the fade: the picture's RGB times `gain`, through the Rec. 709 matrix into
// limited-range samples, each chroma sample the mean of its 2 x 2 block.
void fillFrame(AVFrame& frame, const Image& picture, double gain) {
  const auto lumaOf = [&](int x, int y) {
    const float* p = picture.pixel(x, y);
    return gain * (kKr * p[0] + (1 - kKr - kKb) * p[1] + kKb * p[2]);
  };
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      frame.data[0][y * frame.linesize[0] + x] = videoCode(lumaOf(x, y), 16, 219);
    }
  }
  // The chroma planes are half size in both directions, and each sample averages the colour
  // differences of its 2 x 2 block, a quarter per term.
  for (int y = 0; y < picture.height / 2; ++y) {
    for (int x = 0; x < picture.width / 2; ++x) {
      double cb = 0;
      double cr = 0;
      for (int dy = 0; dy < 2; ++dy) {
        for (int dx = 0; dx < 2; ++dx) {
          const float* p = picture.pixel(2 * x + dx, 2 * y + dy);
          const double luma = lumaOf(2 * x + dx, 2 * y + dy);
          // B minus luma divided by 2 - 2 Kb keeps Cb within -0.5..0.5 at unit gain before the 224
          // span is applied. Cr does the same with R and Kr.
          cb += (gain * p[2] - luma) / (2 - 2 * kKb) / 4;
          cr += (gain * p[0] - luma) / (2 - 2 * kKr) / 4;
        }
      }
      frame.data[1][y * frame.linesize[1] + x] = videoCode(cb, 128, 224);
      frame.data[2][y * frame.linesize[2] + x] = videoCode(cr, 128, 224);
    }
  }
}

}  // namespace

void writeDemoClip(const std::filesystem::path& path, int width, int height, int frames) {
  // 4:2:0 needs even sides.
  const Image picture = colourBarTestFrame(width & ~1, height & ~1);
  ClipFormat format;
  format.width = picture.width;
  format.height = picture.height;
  format.pixelFormat = AV_PIX_FMT_YUV420P;
  format.timeBase = {1, 25};
  format.frameRate = {25, 1};
  format.colourMatrix = AVCOL_SPC_BT709;
  format.colourRange = AVCOL_RANGE_MPEG;
  format.primaries = AVCOL_PRI_BT709;
  format.transfer = AVCOL_TRC_BT709;
  ClipWriter writer(path, format);
  FramePointer frame = allocateFrame();
  frame->width = picture.width;
  frame->height = picture.height;
  frame->format = AV_PIX_FMT_YUV420P;
  frame->colorspace = AVCOL_SPC_BT709;
  frame->color_range = AVCOL_RANGE_MPEG;
  // The buffers are allocated once, with the default alignment (0), and reused for every frame.
  if (av_frame_get_buffer(frame.get(), 0) < 0) {
    throw std::bad_alloc();
  }
  for (int index = 0; index < frames; ++index) {
    // If the writer still holds a reference to the buffers, av_frame_make_writable gives the frame
    // new ones, so a frame already handed over is not overwritten.
    if (av_frame_make_writable(frame.get()) < 0) {
      throw std::bad_alloc();
    }
    // The gain rises linearly from 0.5 at the first frame to 1.3 at the last. With 10 frames,
    // frame 9 gets 0.5 + 0.8 * 9 / 9 = 1.3. A single frame gets 1.0, which keeps the divisor from
    // being zero.
    const double gain = frames > 1 ? 0.5 + 0.8 * index / (frames - 1) : 1.0;
    fillFrame(*frame, picture, gain);
    // The pts counts frames in the clip's 1/25 time base.
    frame->pts = index;
    writer.write(*frame, 1);
  }
  writer.finish();
}

}  // namespace vtpl::host
