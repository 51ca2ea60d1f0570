// Where the pictures of a clip's frames go, one after another: a lossless clip (FFV1, 8 or 16
// bits a sample as the pictures have), or a numbered PNG sequence such as out/%06d.png.
#ifndef VTPL_HOST_PICTURE_SINK_H
#define VTPL_HOST_PICTURE_SINK_H

#include <cstdint>
#include <filesystem>
#include <memory>

#include "av_handles.h"
#include "image.h"

namespace vtpl::host {

class PictureSink {
 public:
  virtual ~PictureSink() = default;
  // `frame` is the clip's frame number, which numbers a sequence's files; `pts` and `duration`
  // are in the clip's time base. Every picture has the first one's size and depth.
  virtual void write(const Image& picture, int64_t frame, int64_t pts, int64_t duration) = 0;
  // Closes the output so that everything written is whole under its final name. Without it, a
  // clip is removed again; a sequence keeps the files already written, each of them whole.
  virtual void finish() = 0;
};

// The time of the clip being rendered, for the outputs made from it.
struct SinkTiming {
  Rational timeBase;
  Rational frameRate;
  int primaries = 2;  // AVColorPrimaries and AVColorTransferCharacteristic of the source
  int transfer = 2;
};

// A sequence when the path holds a number conversion (%d or %0Nd), else a clip. Checks the path
// at once: a clip's container must hold FFV1, a sequence's pattern must be one conversion
// ending in .png. Throws ClipError naming the path. Nothing is created before the first picture.
std::unique_ptr<PictureSink> openPictureSink(const std::filesystem::path& path,
                                             const SinkTiming& timing);

bool isNumberedPattern(const std::filesystem::path& path);
// The pattern with its conversion replaced by the number ("%%" stands for "%"). Never handed
// to printf: the pattern is the user's text.
std::filesystem::path numberedPath(const std::filesystem::path& pattern, int64_t number);

}  // namespace vtpl::host

#endif  // VTPL_HOST_PICTURE_SINK_H
