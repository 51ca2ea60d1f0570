// The host's picture files: an ordinary picture reads back as written, and a file whose header
// claims a picture above the largest size is refused by name and reason before it is decoded.
#include "image.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "host_error.h"

namespace vtpl::host {
namespace {

void appendBigEndian(std::vector<uint8_t>& bytes, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) {
    bytes.push_back(static_cast<uint8_t>(value >> shift));
  }
}

void appendChunk(std::vector<uint8_t>& file, const char type[5], const std::vector<uint8_t>& data) {
  std::vector<uint8_t> typed(type, type + 4);
  typed.insert(typed.end(), data.begin(), data.end());
  appendBigEndian(file, static_cast<uint32_t>(data.size()));
  file.insert(file.end(), typed.begin(), typed.end());
  appendBigEndian(file, static_cast<uint32_t>(crc32(0, typed.data(), typed.size())));
}

// A well-formed 8-bit RGBA PNG header for `width` x `height` followed by one row's worth of
// compressed data: a few dozen bytes whatever size the header claims.
std::string writeClaimedPng(const std::string& name, uint32_t width, uint32_t height) {
  std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  appendBigEndian(header, width);
  appendBigEndian(header, height);
  header.insert(header.end(), {8, 6, 0, 0, 0});  // depth 8, RGBA, deflate, no filter, no interlace
  appendChunk(file, "IHDR", header);
  const std::vector<uint8_t> row(8, 0);
  std::vector<uint8_t> packed(compressBound(row.size()));
  uLongf packedSize = packed.size();
  compress(packed.data(), &packedSize, row.data(), row.size());
  packed.resize(packedSize);
  appendChunk(file, "IDAT", packed);
  appendChunk(file, "IEND", {});
  const std::string path = testing::TempDir() + "/" + name;
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  return path;
}

std::string readError(const std::string& path) {
  try {
    readPng(path);
  } catch (const HostError& error) {
    return error.what();
  }
  return "";
}

TEST(Image, PicturesAboveTheLargestSizeAreRefusedBeforeDecoding) {
  struct Case {
    uint32_t width, height;
    std::string message;
  };
  const Case cases[] = {
      {100000, 100000, "is too large a picture (100000 x 100000): a side is above 65536 pixels"},
      {65537, 1, "is too large a picture (65537 x 1): a side is above 65536 pixels"},
      {1, 65537, "is too large a picture (1 x 65537): a side is above 65536 pixels"},
      {16385, 16384, "is too large a picture (16385 x 16384): more than 268435456 pixels in all"},
      // At the largest side the header is accepted; the missing rows are what fails.
      {65536, 1, "is not a readable PNG"},
      {1, 65536, "is not a readable PNG"},
  };
  for (const Case& c : cases) {
    const std::string name =
        "claimed_" + std::to_string(c.width) + "x" + std::to_string(c.height) + ".png";
    const std::string error = readError(writeClaimedPng(name, c.width, c.height));
    EXPECT_NE(error.find(c.message), std::string::npos) << name << ": " << error;
    EXPECT_NE(error.find(name), std::string::npos) << error;
  }
}

TEST(Image, AnOrdinaryPictureReadsBackAsWritten) {
  for (const int depth : {8, 16}) {
    Image picture;
    picture.width = 3;
    picture.height = 2;
    picture.bitDepth = depth;
    for (int value = 0; value < 24; ++value) {
      picture.rgba.push_back(static_cast<float>(value * 10) / 255.0f);
    }
    const std::string path = testing::TempDir() + "/ordinary_" + std::to_string(depth) + ".png";
    writePng(path, picture);
    const Image read = readPng(path);
    EXPECT_EQ(read.width, 3);
    EXPECT_EQ(read.height, 2);
    EXPECT_EQ(read.bitDepth, depth);
    ASSERT_EQ(read.rgba.size(), picture.rgba.size());
    for (size_t i = 0; i < read.rgba.size(); ++i) {
      EXPECT_NEAR(read.rgba[i], picture.rgba[i], 1e-6f) << "depth " << depth << ", value " << i;
    }
  }
}

}  // namespace
}  // namespace vtpl::host
