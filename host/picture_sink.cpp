/*
 * Chooses and implements where rendered pictures go. A path with a '%' conversion becomes a
 * numbered PNG sequence, and any other path becomes a single clip written through ClipWriter.
 * ClipSink opens its writer on the first picture, taking size and depth from it, then converts
 * each float picture into one reused AVFrame. PngSequenceSink writes each picture to the file
 * numberedPath gives for its frame number. conversionsOf parses patterns both for numberedPath and
 * for the sequence sink's check.
 */
#include "picture_sink.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "clip_writer.h"
#include "file_names.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

namespace vtpl::host {
namespace {

// A number conversion of a pattern: where it starts and ends and how many digits it pads to.
struct Conversion {
  size_t start = 0;
  size_t end = 0;
  int width = 0;
};

// The conversions of a pattern; throws ClipError for a '%' that starts none and is no "%%".
std::vector<Conversion> conversionsOf(const std::string& pattern) {
  std::vector<Conversion> conversions;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '%') {
      continue;
    }
    // "%%" is skipped whole, so its second '%' is never read as the start of a conversion.
    if (i + 1 < pattern.size() && pattern[i + 1] == '%') {
      ++i;
      continue;
    }
    Conversion conversion{i, i + 1, 0};
    // At most one '0' flag is taken, then up to two width digits. "%06d" gives width 6 and "%d"
    // width 0. "%123d" takes "12", finds '3' where 'd' must be, and throws.
    if (conversion.end < pattern.size() && pattern[conversion.end] == '0') {
      ++conversion.end;
    }
    const size_t digits = conversion.end;
    while (conversion.end < pattern.size() && conversion.end - digits < 2 &&
           std::isdigit(static_cast<unsigned char>(pattern[conversion.end]))) {
      ++conversion.end;
    }
    if (conversion.end > digits) {
      conversion.width = std::stoi(pattern.substr(digits, conversion.end - digits));
    }
    if (conversion.end >= pattern.size() || pattern[conversion.end] != 'd') {
      throw ClipError("'" + pattern + "': a '%' in a file name starts %d or %0Nd (or is %%)");
    }
    conversion.end += 1;
    conversions.push_back(conversion);
    // The scan resumes after the 'd', since the loop's ++i adds one.
    i = conversion.end - 1;
  }
  return conversions;
}

// 8-bit pictures as BGRA, deeper ones as 16-bit RGBA: both lossless in FFV1.
class ClipSink : public PictureSink {
 public:
  ClipSink(const std::filesystem::path& path, const SinkTiming& timing)
      : path_(path), timing_(timing), frame_(allocateFrame()) {
    // Refuses a container that cannot hold the clip before any frame is rendered.
    checkClipContainer(path);
  }

  // The first picture fixes the clip's size and depth. Every later picture must match them.
  void write(const Image& picture, int64_t, int64_t pts, int64_t duration) override {
    if (!writer_) {
      open(picture);
    }
    if (picture.width != frame_->width || picture.height != frame_->height ||
        (picture.bitDepth == 16) != deep_) {
      throw ClipError("cannot write '" + path_.string() + "': a frame changed size or depth");
    }
    // If the previous frame's buffer is still referenced elsewhere, this gives the frame a fresh
    // writable one before it is overwritten.
    if (av_frame_make_writable(frame_.get()) < 0) {
      throw std::bad_alloc();
    }
    const float largest = deep_ ? 65535.0f : 255.0f;
    // BGRA's samples in the order red, green, blue, alpha come from these places.
    const int order[4] = {2, 1, 0, 3};
    for (int y = 0; y < picture.height; ++y) {
      const float* in = picture.pixel(0, y);
      // Rows are addressed by linesize, which may exceed width x 4 because FFmpeg pads rows when
      // it allocates the buffer.
      uint8_t* row = frame_->data[0] + static_cast<ptrdiff_t>(y) * frame_->linesize[0];
      for (int x = 0; x < picture.width; ++x, in += 4) {
        for (int c = 0; c < 4; ++c) {
          const float clamped = std::clamp(in[c], 0.0f, 1.0f);
          // For example, 0.5 gives 128 at 8 bits and 32768 at 16 bits.
          const auto value = static_cast<uint16_t>(std::lround(clamped * largest));
          if (deep_) {
            // 16-bit samples keep RGBA order, two bytes each.
            reinterpret_cast<uint16_t*>(row)[4 * x + c] = value;
          } else {
            row[4 * x + order[c]] = static_cast<uint8_t>(value);
          }
        }
      }
    }
    frame_->pts = pts;
    writer_->write(*frame_, duration);
  }

  // If no picture was ever written, no writer was opened and there is nothing to finish.
  void finish() override {
    if (writer_) {
      writer_->finish();
    }
  }

 private:
  void open(const Image& picture) {
    deep_ = picture.bitDepth == 16;
    ClipFormat format;
    format.width = picture.width;
    format.height = picture.height;
    format.pixelFormat = deep_ ? AV_PIX_FMT_RGBA64LE : AV_PIX_FMT_BGRA;
    format.timeBase = timing_.timeBase;
    format.frameRate = timing_.frameRate;
    // Pictures are RGB at full range, so the clip is tagged that way, with primaries and transfer
    // taken from the timing.
    format.colourMatrix = AVCOL_SPC_RGB;
    format.colourRange = AVCOL_RANGE_JPEG;
    format.primaries = timing_.primaries;
    format.transfer = timing_.transfer;
    frame_->width = picture.width;
    frame_->height = picture.height;
    frame_->format = format.pixelFormat;
    frame_->colorspace = AVCOL_SPC_RGB;
    frame_->color_range = AVCOL_RANGE_JPEG;
    // Alignment 0 lets FFmpeg choose it, which is why rows are addressed by linesize.
    if (av_frame_get_buffer(frame_.get(), 0) < 0) {
      throw std::bad_alloc();
    }
    writer_ = std::make_unique<ClipWriter>(path_, format);
  }

  std::filesystem::path path_;
  SinkTiming timing_;
  FramePointer frame_;
  bool deep_ = false;
  std::unique_ptr<ClipWriter> writer_;
};

class PngSequenceSink : public PictureSink {
 public:
  // A sequence pattern needs exactly one conversion, a .png extension and a folder part with no
  // '%'. For example, out/%06d.png is accepted.
  explicit PngSequenceSink(const std::filesystem::path& pattern) : pattern_(pattern) {
    if (conversionsOf(pattern.string()).size() != 1 || !hasExtension(pattern, ".png") ||
        isNumberedPattern(pattern.parent_path())) {
      throw ClipError("'" + pattern.string() +
                      "': a numbered output is a PNG file name with one %d or %0Nd, such as "
                      "out/%06d.png");
    }
  }

  void write(const Image& picture, int64_t frame, int64_t, int64_t) override {
    const std::filesystem::path path = numberedPath(pattern_, frame);
    // Folders are created only before the first file. Every frame shares one folder, because the
    // folder part has no conversion.
    if (!createdFolder_) {
      createParentFolders(path);
      createdFolder_ = true;
    }
    writePng(path, picture);
  }

  void finish() override {}

 private:
  std::filesystem::path pattern_;
  bool createdFolder_ = false;
};

}  // namespace

// True for any '%' that is not part of "%%", even a malformed one. A bad pattern therefore reaches
// PngSequenceSink and is refused there, rather than being taken as a clip name.
bool isNumberedPattern(const std::filesystem::path& path) {
  const std::string text = path.string();
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%') {
      if (i + 1 < text.size() && text[i + 1] == '%') {
        ++i;
        continue;
      }
      return true;
    }
  }
  return false;
}

// For example, "out/%06d.png" with 42 gives "out/000042.png". A number longer than the width is
// not cut, so 1234567 gives "out/1234567.png".
std::filesystem::path numberedPath(const std::filesystem::path& pattern, int64_t number) {
  const std::string text = pattern.string();
  std::string path;
  size_t copied = 0;
  for (const Conversion& conversion : conversionsOf(text)) {
    path += text.substr(copied, conversion.start - copied);
    std::string digits = std::to_string(number);
    if (static_cast<int>(digits.size()) < conversion.width) {
      digits.insert(0, conversion.width - digits.size(), '0');
    }
    path += digits;
    copied = conversion.end;
  }
  path += text.substr(copied);
  // "%%" is a literal '%'.
  for (size_t at = path.find("%%"); at != std::string::npos; at = path.find("%%", at + 1)) {
    path.erase(at, 1);
  }
  return path;
}

std::unique_ptr<PictureSink> openPictureSink(const std::filesystem::path& path,
                                             const SinkTiming& timing) {
  // The decision rests on the path alone, before any picture exists.
  if (isNumberedPattern(path)) {
    return std::make_unique<PngSequenceSink>(path);
  }
  return std::make_unique<ClipSink>(path, timing);
}

}  // namespace vtpl::host
