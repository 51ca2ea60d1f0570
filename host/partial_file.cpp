/*
 * Implements PartialFile, which derives a hidden sibling name from the final path and the process
 * id. The hidden file is either renamed over the final name on commit or deleted on destruction.
 * createParentFolders makes the missing folders above a path.
 */
#include "partial_file.h"

#include <unistd.h>

#include <string>
#include <system_error>

#include "host_error.h"

namespace vtpl::host {

PartialFile::PartialFile(std::filesystem::path path)
    : path_(std::move(path)),
      partialPath_(path_.parent_path() /
                   ("." + path_.filename().string() + ".partial-" + std::to_string(getpid()))) {}

PartialFile::~PartialFile() {
  if (!committed_) {
    // Errors are ignored because the destructor may run during unwinding, where a throw would
    // terminate.
    std::error_code ignored;
    std::filesystem::remove(partialPath_, ignored);
  }
}

void PartialFile::commit() {
  std::error_code error;
  std::filesystem::rename(partialPath_, path_, error);
  if (error) {
    throw HostError("cannot write '" + path_.string() + "': " + error.message());
  }
  // Set only after the rename succeeds, so a failed rename still leaves the destructor to remove
  // the hidden file.
  committed_ = true;
}

void createParentFolders(const std::filesystem::path& path) {
  const std::filesystem::path folder = path.parent_path();
  std::error_code error;
  // A bare name such as "a.png" has an empty parent, and nothing is created for it.
  if (!folder.empty()) {
    std::filesystem::create_directories(folder, error);
  }
  if (error) {
    throw HostError("cannot make the folder '" + folder.string() + "' for '" + path.string() +
                    "': " + error.message());
  }
}

}  // namespace vtpl::host
