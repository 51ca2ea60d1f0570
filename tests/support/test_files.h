// Files the tests write and read back: a fresh folder of their own, its names, a file's text and
// CSV rows.
#ifndef WAVEFORM_TEST_TEST_FILES_H
#define WAVEFORM_TEST_TEST_FILES_H

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace waveform_test {

// An empty folder under the test's temporary folder, of this process's own: the runner runs
// tests side by side, and two checkouts may test at once.
inline std::filesystem::path freshFolder(const std::string& name) {
  const std::filesystem::path folder =
      std::filesystem::path(testing::TempDir()) / (name + "_" + std::to_string(getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

// The names in a folder, sorted.
inline std::vector<std::string> sortedNamesIn(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

inline std::string readText(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

// Rows of comma-separated fields; an empty field stays a field.
inline std::vector<std::vector<std::string>> parseCsv(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::vector<std::string> fields(1);
    for (const char character : line) {
      if (character == ',') {
        fields.emplace_back();
      } else {
        fields.back().push_back(character);
      }
    }
    rows.push_back(fields);
  }
  return rows;
}

}  // namespace waveform_test

#endif  // WAVEFORM_TEST_TEST_FILES_H
