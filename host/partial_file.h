// A file written under a hidden name beside its final one and renamed into place only when
// whole, so that a failed or interrupted write never leaves a broken file under the final name.
#ifndef VTPL_HOST_PARTIAL_FILE_H
#define VTPL_HOST_PARTIAL_FILE_H

#include <filesystem>

namespace vtpl::host {

class PartialFile {
 public:
  explicit PartialFile(std::filesystem::path path);
  // Removes the hidden file unless committed.
  ~PartialFile();
  PartialFile(const PartialFile&) = delete;
  PartialFile& operator=(const PartialFile&) = delete;

  // Where to write: ".NAME.partial-PID" in the final file's folder.
  const std::filesystem::path& partialPath() const { return partialPath_; }
  const std::filesystem::path& path() const { return path_; }
  // Renames the written file to its final name, replacing what was there. Throws HostError
  // naming the final path.
  void commit();

 private:
  std::filesystem::path path_;
  std::filesystem::path partialPath_;
  bool committed_ = false;
};

// Creates the folders above `path` that are missing. Throws HostError naming the path.
void createParentFolders(const std::filesystem::path& path);

}  // namespace vtpl::host

#endif  // VTPL_HOST_PARTIAL_FILE_H
