// What a file's name says of its kind.
#ifndef VTPL_HOST_FILE_NAMES_H
#define VTPL_HOST_FILE_NAMES_H

#include <cctype>
#include <filesystem>
#include <string>

namespace vtpl::host {

// Whether the name ends in this extension (".png"), in any case.
inline bool hasExtension(const std::filesystem::path& path, const std::string& extension) {
  std::string own = path.extension().string();
  for (char& character : own) {
    character = static_cast<char>(std::tolower(static_cast<unsigned char>(character)));
  }
  return own == extension;
}

}  // namespace vtpl::host

#endif  // VTPL_HOST_FILE_NAMES_H
