// Decoded frames into pictures, checked against the system's scaler: its YUV to RGB conversion
// for every matrix, range and depth, its chroma upsampling layout, and its other formats.
#include "frame_conversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

namespace vtpl::host {
namespace {

// The alignment of 0 lets the library choose. A failed allocation is recorded as a test failure,
// but the frame is still returned and the caller goes on.
FramePointer makeFrame(AVPixelFormat format, int width, int height) {
  FramePointer frame = allocateFrame();
  frame->width = width;
  frame->height = height;
  frame->format = format;
  EXPECT_GE(av_frame_get_buffer(frame.get(), 0), 0);
  return frame;
}

// Writes one sample of a planar frame. The row offset is taken in bytes from linesize, then x
// counts samples: two bytes each when the format's first component is deeper than 8 bits, else
// one. The ptrdiff_t cast keeps y times linesize out of int arithmetic.
void setSample(AVFrame& frame, int plane, int x, int y, int value) {
  uint8_t* row = frame.data[plane] + static_cast<ptrdiff_t>(y) * frame.linesize[plane];
  if (av_pix_fmt_desc_get(static_cast<AVPixelFormat>(frame.format))->comp[0].depth > 8) {
    reinterpret_cast<uint16_t*>(row)[x] = static_cast<uint16_t>(value);
  } else {
    row[x] = static_cast<uint8_t>(value);
  }
}

// Random samples within the range's legal codes.
void fillRandom(AVFrame& frame, bool fullRange, unsigned seed) {
  const AVPixFmtDescriptor* descriptor =
      av_pix_fmt_desc_get(static_cast<AVPixelFormat>(frame.format));
  // Limits scale with depth. At 8 bits the scale is 1, so limited luma spans 16 to 235, chroma 16
  // to 240, and full range 0 to 255. At 10 bits the scale is 4, so limited luma spans 64 to 940,
  // chroma 64 to 960, and full range 0 to 1023.
  const int scale = 1 << (descriptor->comp[0].depth - 8);
  // A fixed seed makes each call draw the same samples for the same frame size and range. The
  // engine runs on across the planes while a new distribution is made for each plane.
  std::mt19937 random(seed);
  // Assumes three components, each in its own plane, as the planar formats passed here have.
  for (int plane = 0; plane < 3; ++plane) {
    const int low = fullRange ? 0 : 16 * scale;
    const int high = fullRange ? 255 * scale + scale - 1 : (plane == 0 ? 235 : 240) * scale;
    std::uniform_int_distribution<int> sample(low, high);
    // Chroma sizes round up: a 16 x 8 frame in 4:2:0 has 8 x 4 chroma samples, and a width of 5
    // would give 3.
    const int width =
        plane == 0 ? frame.width : AV_CEIL_RSHIFT(frame.width, descriptor->log2_chroma_w);
    const int height =
        plane == 0 ? frame.height : AV_CEIL_RSHIFT(frame.height, descriptor->log2_chroma_h);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        setSample(frame, plane, x, y, sample(random));
      }
    }
  }
}

// The scaler's RGB of a 4:4:4 frame, 16 bits a sample, through the named matrix and range.
Image scalerRgb(const AVFrame& frame, int swsMatrix, bool fullRange) {
  // Source and destination sizes are equal, so the scaler only converts colour. The flags ask for
  // point sampling, accurate rounding and full-resolution chroma on output.
  SwsContext* scaler =
      sws_getContext(frame.width, frame.height, static_cast<AVPixelFormat>(frame.format),
                     frame.width, frame.height, AV_PIX_FMT_RGBA64LE,
                     SWS_POINT | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT, nullptr, nullptr, nullptr);
  const int* table = sws_getCoefficients(swsMatrix);
  // Takes the source coefficients and range from the case and asks for full-range output.
  // Brightness is 0, and contrast and saturation are 1 << 16, unity in 16.16 fixed point.
  sws_setColorspaceDetails(scaler, table, fullRange, table, 1, 0, 1 << 16, 1 << 16);
  FramePointer rgb = makeFrame(AV_PIX_FMT_RGBA64LE, frame.width, frame.height);
  sws_scale(scaler, frame.data, frame.linesize, 0, frame.height, rgb->data, rgb->linesize);
  sws_freeContext(scaler);
  Image picture;
  picture.width = frame.width;
  picture.height = frame.height;
  // Each row is read from its own linesize offset, since rows may be padded. The four 16-bit
  // channels of a pixel are divided by 65535 to give the same 0 to 1 scale as the converter's
  // floats.
  for (int y = 0; y < frame.height; ++y) {
    const auto* row = reinterpret_cast<const uint16_t*>(rgb->data[0] + y * rgb->linesize[0]);
    for (int i = 0; i < 4 * frame.width; ++i) {
      picture.rgba.push_back(row[i] / 65535.0f);
    }
  }
  return picture;
}

// Every matrix, range and depth the direct path reads agrees with the scaler within a code value
// of 8-bit RGB, wherever the colour lies inside the RGB cube (the scaler clips, we do not).
TEST(FrameConversion, YuvAgreesWithTheSystemScaler) {
  // tag is what the frame declares, swsMatrix is the scaler's coefficient set for it, and matrix
  // is the name readColour must report. BT.470BG and SMPTE 170M both map to Rec. 601.
  struct Case {
    AVColorSpace tag;
    int swsMatrix;
    const char* matrix;
  };
  const Case cases[] = {{AVCOL_SPC_BT709, SWS_CS_ITU709, "Rec. 709"},
                        {AVCOL_SPC_BT470BG, SWS_CS_ITU601, "Rec. 601"},
                        {AVCOL_SPC_SMPTE170M, SWS_CS_ITU601, "Rec. 601"},
                        {AVCOL_SPC_BT2020_NCL, SWS_CS_BT2020, "Rec. 2020"},
                        {AVCOL_SPC_FCC, SWS_CS_FCC, "FCC"},
                        {AVCOL_SPC_SMPTE240M, SWS_CS_SMPTE240M, "SMPTE 240M"}};
  for (const Case& c : cases) {
    // An 8-bit source must give an 8-bit picture and a 10-bit one a 16-bit picture, as checked
    // below.
    for (const AVPixelFormat format : {AV_PIX_FMT_YUV444P, AV_PIX_FMT_YUV444P10LE}) {
      for (const bool fullRange : {false, true}) {
        SCOPED_TRACE(std::string(c.matrix) + " " + av_get_pix_fmt_name(format) +
                     (fullRange ? " full" : " limited"));
        // 32 x 8 gives 256 random pixels for each case.
        FramePointer frame = makeFrame(format, 32, 8);
        frame->colorspace = c.tag;
        frame->color_range = fullRange ? AVCOL_RANGE_JPEG : AVCOL_RANGE_MPEG;
        fillRandom(*frame, fullRange, 7);
        FrameConverter converter;
        const Image ours = converter.convert(*frame);
        EXPECT_EQ(ours.bitDepth, format == AV_PIX_FMT_YUV444P ? 8 : 16);
        EXPECT_EQ(readColour(*frame).matrix, c.matrix);
        const Image reference = scalerRgb(*frame, c.swsMatrix, fullRange);
        int compared = 0;
        // Both pictures hold four floats per pixel in the same order, so i indexes the same pixel
        // in each.
        for (size_t i = 0; i < ours.rgba.size(); i += 4) {
          const float* p = &ours.rgba[i];
          // Random YUV triples often decode to colours outside the RGB cube. The scaler clips
          // those and the converter keeps them, so only pixels whose three channels all lie within
          // 0 to 1 are compared.
          if (std::fmin(std::fmin(p[0], p[1]), p[2]) < 0 ||
              std::fmax(std::fmax(p[0], p[1]), p[2]) > 1) {
            continue;
          }
          ++compared;
          for (int channel = 0; channel < 3; ++channel) {
            // The tolerance is one code value of 8-bit RGB, 1/255 of full scale.
            ASSERT_NEAR(p[channel], reference.rgba[i + channel], 1.0 / 255) << "pixel " << i / 4;
          }
          ASSERT_EQ(p[3], 1.0f);
        }
        // At least 41 of the 256 pixels must fall inside the cube, so the skipping above cannot
        // leave the comparison nearly empty.
        EXPECT_GT(compared, 40) << "colours inside the cube to compare";
      }
    }
  }
}

// A copy of the frame in another format with the same samples: chroma repeated over its block
// for a 4:4:4 format, interleaved for a semi-planar one.
FramePointer withSamplesOf(const AVFrame& source, AVPixelFormat format) {
  // Walks each component through the pixel format descriptors, so planar and semi-planar layouts
  // are handled alike. A sample is located by its plane, byte offset and step in bytes, and its
  // shift says where its bits sit in the word.
  FramePointer copy = makeFrame(format, source.width, source.height);
  copy->colorspace = source.colorspace;
  copy->color_range = source.color_range;
  const AVPixFmtDescriptor* from = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(source.format));
  const AVPixFmtDescriptor* to = av_pix_fmt_desc_get(format);
  for (int component = 0; component < 3; ++component) {
    const AVComponentDescriptor& in = from->comp[component];
    const AVComponentDescriptor& out = to->comp[component];
    // The loops follow the target's subsampling and round down, so the frame's sides must be
    // multiples of the chroma block, as the 16 x 8 frames used here are.
    const int shiftX = component == 0 ? 0 : to->log2_chroma_w;
    const int shiftY = component == 0 ? 0 : to->log2_chroma_h;
    for (int y = 0; y < source.height >> shiftY; ++y) {
      for (int x = 0; x < source.width >> shiftX; ++x) {
        // Maps a target chroma position to the source's: the target's shift scales it up to luma
        // columns, then the source's shift scales it down. From 4:2:0 to 4:4:4, x = 5 gives (5 <<
        // 0) >> 1 = 2, so columns 4 and 5 repeat source sample 2. From 4:2:0 to 4:1:1, x = 1 gives
        // (1 << 2) >> 1 = 2, taking every second source sample.
        const int sx = component == 0 ? x : (x << shiftX) >> from->log2_chroma_w;
        const int sy = component == 0 ? y : (y << shiftY) >> from->log2_chroma_h;
        const uint8_t* inRow = source.data[in.plane] + sy * source.linesize[in.plane];
        uint8_t* outRow = copy->data[out.plane] + y * copy->linesize[out.plane];
        // The sample width is taken from the source and used for the target too, so both formats
        // must store samples of the same size, as every pair passed here does.
        const int bytes = in.depth > 8 ? 2 : 1;
        // For two-byte samples, the offset is applied in bytes before the cast and the byte step
        // is halved to count words. In P010, the V sample of chroma column 3 starts 2 bytes in, at
        // word 3 * 4 / 2 = 6.
        uint32_t value =
            bytes == 2 ? reinterpret_cast<const uint16_t*>(inRow + in.offset)[sx * in.step / 2]
                       : inRow[in.offset + sx * in.step];
        // Moves the bits between packings. P010 keeps its 10 bits at the top of the 16-bit word
        // and the planar 10-bit formats keep them at the bottom, so the value is shifted down by
        // the source's shift and up by the target's.
        value = (value >> in.shift) << out.shift;
        if (bytes == 2) {
          reinterpret_cast<uint16_t*>(outRow + out.offset)[x * out.step / 2] =
              static_cast<uint16_t>(value);
        } else {
          outRow[out.offset + x * out.step] = static_cast<uint8_t>(value);
        }
      }
    }
  }
  return copy;
}

// Subsampled chroma: every chroma sample covers its block of pixels, in every layout the
// decoders hand out, read directly or through the scaler.
TEST(FrameConversion, ChromaSamplesCoverTheirBlocks) {
  struct Case {
    AVPixelFormat subsampled;
    AVPixelFormat full;
  };
  const Case cases[] = {
      {AV_PIX_FMT_YUV420P, AV_PIX_FMT_YUV444P}, {AV_PIX_FMT_YUV422P, AV_PIX_FMT_YUV444P},
      {AV_PIX_FMT_YUV411P, AV_PIX_FMT_YUV444P}, {AV_PIX_FMT_YUV422P10LE, AV_PIX_FMT_YUV444P10LE},
      {AV_PIX_FMT_NV12, AV_PIX_FMT_YUV444P},    {AV_PIX_FMT_P010LE, AV_PIX_FMT_YUV444P10LE}};
  for (const Case& c : cases) {
    SCOPED_TRACE(av_get_pix_fmt_name(c.subsampled));
    // Every case starts from one random 4:2:0 frame at the matching depth. It is copied into the
    // format under test, then each chroma sample is repeated over its block into 4:4:4.
    FramePointer planar = makeFrame(
        c.full == AV_PIX_FMT_YUV444P ? AV_PIX_FMT_YUV420P : AV_PIX_FMT_YUV420P10LE, 16, 8);
    planar->colorspace = AVCOL_SPC_BT709;
    planar->color_range = AVCOL_RANGE_MPEG;
    fillRandom(*planar, false, 11);
    FramePointer subsampled = withSamplesOf(*planar, c.subsampled);
    FramePointer full = withSamplesOf(*subsampled, c.full);
    FrameConverter converter;
    const Image expected = converter.convert(*full);
    const Image actual = converter.convert(*subsampled);
    EXPECT_EQ(actual.bitDepth, expected.bitDepth);
    for (size_t i = 0; i < expected.rgba.size(); ++i) {
      // The 1e-6 tolerance allows only float rounding, so converting the subsampled frame must
      // spread each chroma sample over its block without interpolating between neighbours.
      ASSERT_NEAR(actual.rgba[i], expected.rgba[i], 1e-6) << "value " << i;
    }
  }
}

// RGB sources keep their values, 8-bit ones in 8-bit pictures and deeper ones in 16-bit ones.
TEST(FrameConversion, RgbSourcesKeepTheirValues) {
  FramePointer rgb = makeFrame(AV_PIX_FMT_RGB24, 4, 2);
  FramePointer deep = makeFrame(AV_PIX_FMT_GBRP10LE, 4, 2);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 4; ++x) {
      // At x = 3, y = 1 these are red 31, green 179 and blue 254; all values stay within 0 to 255.
      const int values[3] = {10 * x + y, 200 - 7 * x, 255 - y};  // red, green, blue
      for (int c = 0; c < 3; ++c) {
        rgb->data[0][y * rgb->linesize[0] + 3 * x + c] = static_cast<uint8_t>(values[c]);
        // Planes of gbrp: green, blue, red.
        const int plane = (c + 2) % 3;
        reinterpret_cast<uint16_t*>(deep->data[plane] + y * deep->linesize[plane])[x] =
            static_cast<uint16_t>(4 * values[c] + 1);
      }
    }
  }
  FrameConverter converter;
  const Image eightBit = converter.convert(*rgb);
  const Image tenBit = converter.convert(*deep);
  EXPECT_TRUE(readColour(*rgb).rgb);
  EXPECT_EQ(eightBit.bitDepth, 8);
  EXPECT_EQ(tenBit.bitDepth, 16);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 4; ++x) {
      const int values[3] = {10 * x + y, 200 - 7 * x, 255 - y};
      for (int c = 0; c < 3; ++c) {
        EXPECT_FLOAT_EQ(eightBit.pixel(x, y)[c], values[c] / 255.0f) << x << ',' << y;
        // A 10-bit code must reach the 16-bit picture as code / 1023, within one 16-bit step,
        // rather than as the 8-bit value.
        EXPECT_NEAR(tenBit.pixel(x, y)[c], (4 * values[c] + 1) / 1023.0, 1.0 / 65535);
      }
      EXPECT_EQ(eightBit.pixel(x, y)[3], 1.0f);
    }
  }
}

// What the clip says of its colour is taken as it stands; what it leaves out is guessed as
// players guess it.
TEST(FrameConversion, ColourTagsAndGuesses) {
  struct Case {
    AVPixelFormat format;
    int height;
    AVColorSpace matrix;
    AVColorRange range;
    const char* expected;
  };
  // Height drives the matrix guess: untagged 1080-line frames read as Rec. 709 and 576-line ones
  // as Rec. 601. An untagged range is guessed limited for yuv420p but full for yuvj420p. An RGB
  // format reports RGB whatever its matrix and range tags say.
  const Case cases[] = {
      {AV_PIX_FMT_YUV420P, 1080, AVCOL_SPC_BT709, AVCOL_RANGE_MPEG,
       "yuv420p, Rec. 709, limited range"},
      {AV_PIX_FMT_YUV420P, 1080, AVCOL_SPC_UNSPECIFIED, AVCOL_RANGE_UNSPECIFIED,
       "yuv420p, Rec. 709 (guessed), limited range (guessed)"},
      {AV_PIX_FMT_YUV420P, 576, AVCOL_SPC_UNSPECIFIED, AVCOL_RANGE_JPEG,
       "yuv420p, Rec. 601 (guessed), full range"},
      {AV_PIX_FMT_YUVJ420P, 480, AVCOL_SPC_SMPTE170M, AVCOL_RANGE_UNSPECIFIED,
       "yuvj420p, Rec. 601, full range (guessed)"},
      {AV_PIX_FMT_YUV422P10LE, 2160, AVCOL_SPC_BT2020_NCL, AVCOL_RANGE_MPEG,
       "yuv422p10le, Rec. 2020, limited range"},
      {AV_PIX_FMT_GBRP, 1080, AVCOL_SPC_BT709, AVCOL_RANGE_MPEG, "gbrp, RGB"},
  };
  for (const Case& c : cases) {
    // Only the height and the tags matter here; the frame is 16 wide in every case.
    FramePointer frame = makeFrame(c.format, 16, c.height);
    frame->colorspace = c.matrix;
    frame->color_range = c.range;
    EXPECT_EQ(readColour(*frame).describe(), c.expected);
  }
}

}  // namespace
}  // namespace vtpl::host
