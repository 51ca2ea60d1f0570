/*
 * Reads any PNG into the host's float RGBA Image and writes an Image back as an 8- or 16-bit RGBA
 * PNG, both through libpng. libpng reports errors through pngError, which stores the message in a
 * string the caller passed in and jumps back to the setjmp point in readPng or writePng. There the
 * libpng structures are destroyed and a HostError is thrown. Reading checks the header's size with
 * sizeRefusal before allocating rows. Writing goes through a PartialFile, so the final name is
 * only replaced once the whole picture is written and the file has closed.
 */
#include "image.h"

#include <png.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "host_error.h"
#include "partial_file.h"

namespace vtpl::host {
namespace {

// Deleter for File, so the stream is closed when it leaves scope, also when a HostError is thrown
// past it.
struct FileCloser {
  void operator()(FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<FILE, FileCloser>;

File openFile(const std::filesystem::path& path, const char* mode, const char* what) {
  File file(std::fopen(path.c_str(), mode));
  if (!file) {
    throw HostError(std::string("cannot open '") + path.string() + "' " + what);
  }
  return file;
}

// libpng's error handler must not return. The error pointer is the std::string given to
// png_create_*_struct. The message is stored there, then png_longjmp resumes at the caller's
// setjmp, which builds the HostError from that string.
[[noreturn]] void pngError(png_structp png, png_const_charp message) {
  auto* text = static_cast<std::string*>(png_get_error_ptr(png));
  *text = message;
  png_longjmp(png, 1);
}

// Replaces libpng's default warning handler, which prints, so warnings are dropped and reading or
// writing goes on.
void pngWarning(png_structp, png_const_charp) {}

// Why a picture of this size is not read, or "" when it may be: the header is checked before
// anything is allocated, so that a few bytes claiming a huge picture cannot exhaust memory.
std::string sizeRefusal(png_uint_32 width, png_uint_32 height) {
  // A 70000-pixel side is refused here. A 20000 x 20000 picture passes this test but has
  // 400,000,000 pixels, which the next test refuses. 16384 x 16384 is exactly the limit and is
  // accepted, because the tests are strict.
  if (width > kLargestPictureSide || height > kLargestPictureSide) {
    return "a side is above " + std::to_string(kLargestPictureSide) + " pixels";
  }
  // Widened to 64 bits because 65536 x 65536 would overflow 32-bit arithmetic.
  if (static_cast<uint64_t>(width) * height > kLargestPicturePixels) {
    return "more than " + std::to_string(kLargestPicturePixels) + " pixels in all";
  }
  return "";
}

}  // namespace

Image readPng(const std::filesystem::path& path) {
  File file = openFile(path, "rb", "for reading");
  std::string error;
  // The address of `error` becomes libpng's error pointer, which pngError writes the message into.
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &error, pngError, pngWarning);
  png_infop info = png_create_info_struct(png);
  // Everything libpng's error jump may leave behind is declared before the jump target.
  Image image;
  std::vector<png_byte> rows;
  std::vector<png_bytep> rowPointers;
  // setjmp returns nonzero only when pngError jumps back. The FILE is closed by File as the
  // exception leaves.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    throw HostError("'" + path.string() + "' is not a readable PNG: " + error);
  }
  png_init_io(png, file.get());
  png_read_info(png, info);
  const png_uint_32 width = png_get_image_width(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  // Runs after png_read_info has parsed only the header, before any row buffer is sized.
  if (const std::string refusal = sizeRefusal(width, height); !refusal.empty()) {
    png_destroy_read_struct(&png, &info, nullptr);
    throw HostError("'" + path.string() + "' is too large a picture (" + std::to_string(width) +
                    " x " + std::to_string(height) + "): " + refusal);
  }
  // Palette and 1-, 2- or 4-bit grey are expanded to 8 bits below, so only 16-bit files keep 16.
  const int depth = png_get_bit_depth(png, info) == 16 ? 16 : 8;
  // Together, these three transforms make every row four channels: palette or low-depth samples
  // are expanded, grey becomes RGB, and an opaque alpha is appended where the file has none.
  png_set_expand(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, depth == 16 ? 0xFFFF : 0xFF, PNG_FILLER_AFTER);
  if (depth == 16) {
    png_set_swap(png);  // host byte order
  }
  // Lets png_read_image deinterlace Adam7 files by running every pass into the same rows.
  png_set_interlace_handling(png);
  // Needed so that the width, height and row bytes read below reflect the transforms.
  png_read_update_info(png, info);
  image.width = static_cast<int>(png_get_image_width(png, info));
  image.height = static_cast<int>(png_get_image_height(png, info));
  image.bitDepth = depth;
  // After the transforms this is width x 4 x bytes per sample. For example, 100 pixels at 16 bits
  // give 800 bytes.
  const size_t rowBytes = png_get_rowbytes(png, info);
  rows.resize(rowBytes * image.height);
  rowPointers.resize(image.height);
  for (int y = 0; y < image.height; ++y) {
    rowPointers[y] = rows.data() + rowBytes * y;
  }
  png_read_image(png, rowPointers.data());
  png_destroy_read_struct(&png, &info, nullptr);

  // The rows are packed with no padding, so sample i of the buffer is value i of rgba. An 8-bit
  // 128 becomes 128/255, about 0.502.
  const size_t values = 4 * static_cast<size_t>(image.width) * image.height;
  image.rgba.resize(values);
  for (size_t i = 0; i < values; ++i) {
    image.rgba[i] = depth == 16 ? reinterpret_cast<const uint16_t*>(rows.data())[i] / 65535.0f
                                : rows[i] / 255.0f;
  }
  return image;
}

void writePng(const std::filesystem::path& path, const Image& image) {
  // Written whole under a hidden name first: a failure leaves no broken picture behind.
  PartialFile partial(path);
  // Writes to the hidden name. If anything below throws, PartialFile's destructor removes the
  // hidden file.
  File file(std::fopen(partial.partialPath().c_str(), "wb"));
  if (!file) {
    throw HostError("cannot open '" + path.string() + "' for writing: " + std::strerror(errno));
  }
  std::string error;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, pngError, pngWarning);
  png_infop info = png_create_info_struct(png);
  // Any bitDepth other than 16 is written as 8-bit.
  const int depth = image.bitDepth == 16 ? 16 : 8;
  const float scale = depth == 16 ? 65535.0f : 255.0f;
  const size_t rowValues = 4 * static_cast<size_t>(image.width);
  const size_t valueBytes = depth / 8;
  std::vector<png_byte> rows(rowValues * valueBytes * image.height);
  for (size_t i = 0; i < rowValues * image.height; ++i) {
    // Out-of-range floats are clamped before scaling. At 8 bits, 0.5 gives lround(127.5) = 128 and
    // 1.2 gives 255.
    const float clamped = std::fmin(std::fmax(image.rgba[i], 0.0f), 1.0f);
    const auto value = static_cast<uint32_t>(std::lround(clamped * scale));
    if (depth == 16) {
      rows[2 * i] = static_cast<png_byte>(value >> 8);  // PNG stores big-endian
      rows[2 * i + 1] = static_cast<png_byte>(value & 0xFF);
    } else {
      rows[i] = static_cast<png_byte>(value);
    }
  }
  std::vector<png_bytep> rowPointers(image.height);
  for (int y = 0; y < image.height; ++y) {
    rowPointers[y] = rows.data() + rowValues * valueBytes * y;
  }
  // Placed after the buffer is built, so only the libpng calls below can jump here.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    throw HostError("cannot write '" + path.string() + "': " + error);
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, image.width, image.height, depth, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rowPointers.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // The FILE is released from File, so the deleter does not close it a second time. The close is
  // checked because buffered bytes are flushed there.
  if (std::fclose(file.release()) != 0) {
    throw HostError("cannot write '" + path.string() + "': " + std::strerror(errno));
  }
  // The rename happens only after a successful close, so a failed flush never replaces the final
  // file.
  partial.commit();
}

}  // namespace vtpl::host
