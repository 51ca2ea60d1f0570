// Decoded video frames into the host's pictures: RGB by the clip's colour matrix and range.
//
// The values are not clipped: a limited-range clip's super-white comes out above 1 and its
// super-black below 0. A float layer keeps them, so the scope shows illegal levels where they
// are; an 8-bit layer clips them on upload, as an 8-bit RGB layer in the editor would.
#ifndef VTPL_HOST_FRAME_CONVERSION_H
#define VTPL_HOST_FRAME_CONVERSION_H

#include <string>

#include "av_handles.h"
#include "image.h"

namespace vtpl::host {

// How a frame's samples turn into RGB.
struct ColourReading {
  bool rgb = false;            // the samples are RGB already: no matrix, full range
  std::string matrix;          // "Rec. 601", "Rec. 709", ...; "RGB" for RGB samples
  double kr = 0, kb = 0;       // the matrix's red and blue luma weights
  bool fullRange = false;      // full-range samples; otherwise limited ("video") range
  bool matrixGuessed = false;  // the clip does not say: Rec. 709 above 576 lines, else Rec. 601
  bool rangeGuessed = false;   // the clip does not say: limited, except for full-range formats
  bool deep = false;           // more than 8 bits a sample, or float: held in a float layer
  std::string pixelFormat;     // the frame's format name, e.g. "yuv420p"

  // "yuv420p, Rec. 709 (guessed), limited range", for messages.
  std::string describe() const;
};

ColourReading readColour(const AVFrame& frame);

class FrameConverter {
 public:
  FrameConverter();
  ~FrameConverter();
  FrameConverter(const FrameConverter&) = delete;
  FrameConverter& operator=(const FrameConverter&) = delete;

  // The frame's picture, bit depth 8 for 8-bit sources and 16 for deeper ones (which the host
  // holds in float layers). Planar YUV and grey formats are read directly, with each chroma
  // sample covering its block of pixels; other formats pass through the system's scaler first.
  // Throws ClipError for a format that cannot be converted.
  Image convert(const AVFrame& frame);

 private:
  ScalerPointer scaler_;
  FramePointer staging_;
};

}  // namespace vtpl::host

#endif  // VTPL_HOST_FRAME_CONVERSION_H
