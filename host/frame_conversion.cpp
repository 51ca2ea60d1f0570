/*
 * Turns a decoded FFmpeg frame into the host's float RGBA Image. readColour first works out from
 * the pixel format descriptor and the frame's colour tags whether the samples are RGB, which luma
 * weights and range apply, and which of these were guessed. convert then takes one of two paths.
 * Plain planar YUV or grey samples are read directly through convertPlanar. Any other format is
 * first turned by libswscale into a staging format, and that is read instead. The converter keeps
 * its scaler context and staging frame between calls and rebuilds them only when the size or
 * format changes.
 */
#include "frame_conversion.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

namespace vtpl::host {
namespace {

// A YCbCr matrix given by its red and blue luma weights. Green's weight is 1 - kr - kb, e.g. 1 -
// 0.2126 - 0.0722 = 0.7152 for Rec. 709.
struct Matrix {
  const char* name;
  double kr, kb;
};

// name is the text that readColour stores in ColourReading::matrix and that describe() prints.
constexpr Matrix kRec601 = {"Rec. 601", 0.299, 0.114};
constexpr Matrix kRec709 = {"Rec. 709", 0.2126, 0.0722};
constexpr Matrix kRec2020 = {"Rec. 2020", 0.2627, 0.0593};
constexpr Matrix kSmpte240 = {"SMPTE 240M", 0.212, 0.087};
constexpr Matrix kFcc = {"FCC", 0.30, 0.11};

// Throws ClipError instead of returning null, so callers can hold a reference. convert calls it
// for the source format and again for the staging format.
const AVPixFmtDescriptor& descriptorOf(int format) {
  const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(format));
  if (descriptor == nullptr) {
    throw ClipError("a decoded frame has no pixel format");
  }
  return *descriptor;
}

// The deepest component in bits. It decides whether a source counts as deep and which staging
// depth the scaler targets; e.g. a 10-bit 4:2:0 format gives 10.
int largestDepth(const AVPixFmtDescriptor& descriptor) {
  int depth = 0;
  for (int i = 0; i < descriptor.nb_components; ++i) {
    depth = std::max(depth, descriptor.comp[i].depth);
  }
  return depth;
}

// Palette and Bayer formats count as RGB here, so they skip the matrix and reach packed RGBA
// through the scaler.
bool isRgb(const AVPixFmtDescriptor& descriptor) {
  return (descriptor.flags & (AV_PIX_FMT_FLAG_RGB | AV_PIX_FMT_FLAG_PAL | AV_PIX_FMT_FLAG_BAYER)) !=
         0;
}

// Planar YUV or grey, native-endian, one component a plane of whole 8- or 16-bit samples: the
// formats read without the scaler.
bool isPlainPlanar(const AVPixFmtDescriptor& descriptor) {
  // Big-endian samples, palettes, bit-packed, hardware, RGB, float and Bayer layouts cannot be
  // read by indexing a plane row as whole native samples.
  const uint64_t unwanted = AV_PIX_FMT_FLAG_BE | AV_PIX_FMT_FLAG_PAL | AV_PIX_FMT_FLAG_BITSTREAM |
                            AV_PIX_FMT_FLAG_HWACCEL | AV_PIX_FMT_FLAG_RGB | AV_PIX_FMT_FLAG_FLOAT |
                            AV_PIX_FMT_FLAG_BAYER;
  // With two components, convertPlanar would read the second one neither as chroma nor as alpha,
  // so such formats go to the scaler.
  if ((descriptor.flags & unwanted) != 0 || descriptor.nb_components == 2) {
    return false;
  }
  // Packed multi-component layouts are left to the scaler. A single-component grey format need not
  // carry the planar flag.
  if (descriptor.nb_components > 1 && (descriptor.flags & AV_PIX_FMT_FLAG_PLANAR) == 0) {
    return false;
  }
  for (int i = 0; i < descriptor.nb_components; ++i) {
    const AVComponentDescriptor& component = descriptor.comp[i];
    // The sample width convertPlanar will use: one byte up to 8 bits, two bytes above.
    const int bytes = component.depth > 8 ? 2 : 1;
    // Each component must sit alone in plane i, start at offset 0 with no shift, and step exactly
    // one sample, so that row[x] is that pixel's value.
    if (component.plane != i || component.step != bytes || component.offset != 0 ||
        component.shift != 0 || component.depth > 16) {
      return false;
    }
  }
  return true;
}

// The planar format of the same family and at least the depth that the scaler makes of a
// format not read directly.
AVPixelFormat stagingFormatFor(const AVPixFmtDescriptor& descriptor, bool deep) {
  const bool alpha = (descriptor.flags & AV_PIX_FMT_FLAG_ALPHA) != 0;
  if (isRgb(descriptor)) {
    // Float RGB keeps float precision through planar float when the scaler can write it. Otherwise
    // it falls back to 16-bit or 8-bit packed RGBA, chosen by deep.
    if ((descriptor.flags & AV_PIX_FMT_FLAG_FLOAT) != 0 &&
        sws_isSupportedOutput(AV_PIX_FMT_GBRAPF32LE) > 0) {
      return AV_PIX_FMT_GBRAPF32LE;
    }
    return deep ? AV_PIX_FMT_RGBA64LE : AV_PIX_FMT_RGBA;
  }
  // For YUV the scaler only repacks and upsamples chroma to 4:4:4 at the next depth of 8, 10, 12
  // or 16 bits, keeping alpha; e.g. a 9-bit source gets a 10-bit target. The matrix is applied
  // afterwards by convertPlanar.
  const int depth = largestDepth(descriptor);
  if (depth <= 8) {
    return alpha ? AV_PIX_FMT_YUVA444P : AV_PIX_FMT_YUV444P;
  }
  if (depth <= 10) {
    return alpha ? AV_PIX_FMT_YUVA444P10LE : AV_PIX_FMT_YUV444P10LE;
  }
  if (depth <= 12) {
    return alpha ? AV_PIX_FMT_YUVA444P12LE : AV_PIX_FMT_YUV444P12LE;
  }
  return alpha ? AV_PIX_FMT_YUVA444P16LE : AV_PIX_FMT_YUV444P16LE;
}

template <typename Sample>
const Sample* rowOf(const AVFrame& frame, int plane, int y) {
  // linesize is in bytes and may exceed the visible width, so the byte pointer is advanced before
  // the cast to the sample type.
  return reinterpret_cast<const Sample*>(frame.data[plane] +
                                         static_cast<ptrdiff_t>(y) * frame.linesize[plane]);
}

// Planar YUV (or grey) samples through the matrix, unclipped.
template <typename Sample>
void convertPlanar(const AVFrame& frame, const AVPixFmtDescriptor& descriptor,
                   const ColourReading& colour, Image& picture) {
  // Every constant follows from the luma depth. For 10-bit limited range, scale 4 gives black 64,
  // luma span 876, chroma middle 512 and chroma span 896. Full range uses 0, 1023, 512 and 1023.
  const int depth = descriptor.comp[0].depth;
  const double largest = static_cast<double>((1 << depth) - 1);
  const double scale = static_cast<double>(1 << (depth - 8));
  const double black = colour.fullRange ? 0.0 : 16.0 * scale;
  const double lumaSpan = colour.fullRange ? largest : 219.0 * scale;
  const double chromaMiddle =
      colour.fullRange ? static_cast<double>(1 << (depth - 1)) : 128.0 * scale;
  const double chromaSpan = colour.fullRange ? largest : 224.0 * scale;
  const bool hasChroma = descriptor.nb_components >= 3;
  const bool hasAlpha = descriptor.nb_components == 4;
  // These invert the matrix: R = Y + (2 - 2kr)Cr and B = Y + (2 - 2kb)Cb, and G is then solved
  // from Y = kr R + kg G + kb B. With Rec. 709, redFromCr is 1.5748.
  const float redFromCr = static_cast<float>(2.0 - 2.0 * colour.kr);
  const float blueFromCb = static_cast<float>(2.0 - 2.0 * colour.kb);
  const float kr = static_cast<float>(colour.kr);
  const float kb = static_cast<float>(colour.kb);
  const float inverseKg = static_cast<float>(1.0 / (1.0 - colour.kr - colour.kb));
  // Normalisation is folded into a gain and an offset, giving one multiply-add per sample; e.g.
  // 8-bit limited luma 235 gives (235 - 16) / 219 = 1.0.
  const float lumaGain = static_cast<float>(1.0 / lumaSpan);
  const float lumaOffset = static_cast<float>(-black / lumaSpan);
  const float chromaGain = static_cast<float>(1.0 / chromaSpan);
  const float chromaOffset = static_cast<float>(-chromaMiddle / chromaSpan);
  const float alphaGain = static_cast<float>(1.0 / largest);
  // Chroma is indexed by shifting the pixel coordinates, so each chroma sample covers a 2^w by 2^h
  // block with no interpolation.
  const int chromaShiftX = descriptor.log2_chroma_w;
  const int chromaShiftY = descriptor.log2_chroma_h;
  for (int y = 0; y < picture.height; ++y) {
    const Sample* luma = rowOf<Sample>(frame, 0, y);
    // Grey sources have no chroma planes. u and v are then 0, so red, green and blue all equal the
    // luma value.
    const Sample* cb = hasChroma ? rowOf<Sample>(frame, 1, y >> chromaShiftY) : nullptr;
    const Sample* cr = hasChroma ? rowOf<Sample>(frame, 2, y >> chromaShiftY) : nullptr;
    const Sample* alpha = hasAlpha ? rowOf<Sample>(frame, 3, y) : nullptr;
    float* out = picture.pixel(0, y);
    for (int x = 0; x < picture.width; ++x, out += 4) {
      const float l = luma[x] * lumaGain + lumaOffset;
      const float u = hasChroma ? cb[x >> chromaShiftX] * chromaGain + chromaOffset : 0.0f;
      const float v = hasChroma ? cr[x >> chromaShiftX] * chromaGain + chromaOffset : 0.0f;
      const float red = l + redFromCr * v;
      const float blue = l + blueFromCb * u;
      out[0] = red;
      out[1] = (l - kr * red - kb * blue) * inverseKg;
      out[2] = blue;
      // Without an alpha plane the pixel is opaque.
      out[3] = hasAlpha ? alpha[x] * alphaGain : 1.0f;
    }
  }
}

// Packed RGBA of 8 or 16 bits a sample (the scaler's output for RGB sources).
template <typename Sample>
void convertPackedRgba(const AVFrame& frame, float largest, Image& picture) {
  // Each staging row holds width RGBA quadruples, so 4 * width samples are divided by the format's
  // largest value; e.g. 8-bit 128 gives about 0.502.
  for (int y = 0; y < picture.height; ++y) {
    const Sample* in = rowOf<Sample>(frame, 0, y);
    float* out = picture.pixel(0, y);
    for (int i = 0; i < 4 * picture.width; ++i) {
      out[i] = in[i] / largest;
    }
  }
}

// Planar float G, B, R, A (the scaler's output for float RGB sources).
void convertPlanarFloat(const AVFrame& frame, Image& picture) {
  // The staging planes are ordered G, B, R, A, so red comes from plane 2, green from plane 0 and
  // blue from plane 1.
  constexpr int kPlaneOfChannel[4] = {2, 0, 1, 3};
  for (int y = 0; y < picture.height; ++y) {
    float* out = picture.pixel(0, y);
    for (int channel = 0; channel < 4; ++channel) {
      const float* in = rowOf<float>(frame, kPlaneOfChannel[channel], y);
      for (int x = 0; x < picture.width; ++x) {
        out[4 * x + channel] = in[x];
      }
    }
  }
}

}  // namespace

std::string ColourReading::describe() const {
  // RGB sources have no matrix or range to report, so only the format name is given.
  if (rgb) {
    return pixelFormat + ", RGB";
  }
  return pixelFormat + ", " + matrix + (matrixGuessed ? " (guessed)" : "") + ", " +
         (fullRange ? "full range" : "limited range") + (rangeGuessed ? " (guessed)" : "");
}

ColourReading readColour(const AVFrame& frame) {
  const AVPixFmtDescriptor& descriptor = descriptorOf(frame.format);
  ColourReading colour;
  colour.pixelFormat = descriptor.name;
  // Float formats count as deep whatever their component depth, so the picture is reported at bit
  // depth 16.
  colour.deep = largestDepth(descriptor) > 8 || (descriptor.flags & AV_PIX_FMT_FLAG_FLOAT) != 0;
  if (isRgb(descriptor)) {
    colour.rgb = true;
    colour.matrix = "RGB";
    colour.fullRange = true;
    return colour;
  }
  // The choice by height holds only when the switch below finds no recognised tag; e.g. an
  // untagged 1080-line frame reads as Rec. 709 and a 576-line one as Rec. 601.
  Matrix matrix = frame.height > 576 ? kRec709 : kRec601;
  switch (frame.colorspace) {
    case AVCOL_SPC_BT709:
      matrix = kRec709;
      break;
    case AVCOL_SPC_BT470BG:
    case AVCOL_SPC_SMPTE170M:
      matrix = kRec601;
      break;
    case AVCOL_SPC_BT2020_NCL:
    case AVCOL_SPC_BT2020_CL:
      matrix = kRec2020;
      break;
    case AVCOL_SPC_SMPTE240M:
      matrix = kSmpte240;
      break;
    case AVCOL_SPC_FCC:
      matrix = kFcc;
      break;
    default:
      colour.matrixGuessed = true;
  }
  colour.matrix = matrix.name;
  colour.kr = matrix.kr;
  colour.kb = matrix.kb;
  // The "J" formats are the full-range ones of old.
  const bool fullRangeFormat = std::strncmp(descriptor.name, "yuvj", 4) == 0;
  // An explicit range tag always wins. Only an unspecified one falls back to the format name, so a
  // yuvj format tagged limited still reads as limited.
  colour.fullRange = frame.color_range == AVCOL_RANGE_JPEG ||
                     (frame.color_range == AVCOL_RANGE_UNSPECIFIED && fullRangeFormat);
  colour.rangeGuessed = frame.color_range == AVCOL_RANGE_UNSPECIFIED;
  return colour;
}

FrameConverter::FrameConverter() = default;
FrameConverter::~FrameConverter() = default;

Image FrameConverter::convert(const AVFrame& frame) {
  const ColourReading colour = readColour(frame);
  const AVPixFmtDescriptor& descriptor = descriptorOf(frame.format);
  Image picture;
  picture.width = frame.width;
  picture.height = frame.height;
  // Deep sources report bit depth 16, although every pixel value is stored as a float either way.
  picture.bitDepth = colour.deep ? 16 : 8;
  // Sized before either path runs, since both write rows in place through picture.pixel.
  picture.rgba.resize(4 * static_cast<size_t>(frame.width) * frame.height);
  if (!colour.rgb && isPlainPlanar(descriptor)) {
    if (descriptor.comp[0].depth > 8) {
      convertPlanar<uint16_t>(frame, descriptor, colour, picture);
    } else {
      convertPlanar<uint8_t>(frame, descriptor, colour, picture);
    }
    return picture;
  }

  const AVPixelFormat staging = stagingFormatFor(descriptor, colour.deep);
  const auto source = static_cast<AVPixelFormat>(frame.format);
  // sws_getCachedContext reuses the context it is given when all parameters match; otherwise it
  // frees that context and returns a new one. Ownership is therefore released into the call and
  // taken back. The size stays the same, and SWS_POINT selects nearest-sample scaling.
  scaler_.reset(sws_getCachedContext(scaler_.release(), frame.width, frame.height, source,
                                     frame.width, frame.height, staging, SWS_POINT, nullptr,
                                     nullptr, nullptr));
  if (!scaler_) {
    throw ClipError(std::string("cannot convert frames of pixel format ") + descriptor.name);
  }
  // YUV stays YUV in the range it has; the matrix is applied below.
  if (!colour.rgb) {
    // Source and destination get the same table and the same range, with brightness 0 and contrast
    // and saturation 1 << 16 (1.0 in 16.16). This keeps the scaler from converting levels, so
    // convertPlanar sees the source's own range.
    const int* table = sws_getCoefficients(SWS_CS_DEFAULT);
    sws_setColorspaceDetails(scaler_.get(), table, colour.fullRange, table, colour.fullRange, 0,
                             1 << 16, 1 << 16);
  }
  // The staging frame is reallocated only when the size or staging format changes; otherwise its
  // buffer is overwritten each frame.
  if (!staging_ || staging_->width != frame.width || staging_->height != frame.height ||
      staging_->format != staging) {
    staging_ = allocateFrame();
    staging_->width = frame.width;
    staging_->height = frame.height;
    staging_->format = staging;
    // Alignment 0 lets libavutil choose the alignment. A failure is reported as bad_alloc.
    if (av_frame_get_buffer(staging_.get(), 0) < 0) {
      throw std::bad_alloc();
    }
  }
  sws_scale(scaler_.get(), frame.data, frame.linesize, 0, frame.height, staging_->data,
            staging_->linesize);
  // The staging format decides the reader. Packed and float RGB are normalised or copied. Planar
  // 4:4:4 YUV goes through the same matrix code as the direct path, using the source's colour
  // reading.
  const AVPixFmtDescriptor& stagingDescriptor = descriptorOf(staging);
  if (staging == AV_PIX_FMT_GBRAPF32LE) {
    convertPlanarFloat(*staging_, picture);
  } else if (staging == AV_PIX_FMT_RGBA64LE) {
    convertPackedRgba<uint16_t>(*staging_, 65535.0f, picture);
  } else if (staging == AV_PIX_FMT_RGBA) {
    convertPackedRgba<uint8_t>(*staging_, 255.0f, picture);
  } else if (stagingDescriptor.comp[0].depth > 8) {
    convertPlanar<uint16_t>(*staging_, stagingDescriptor, colour, picture);
  } else {
    convertPlanar<uint8_t>(*staging_, stagingDescriptor, colour, picture);
  }
  return picture;
}

}  // namespace vtpl::host
