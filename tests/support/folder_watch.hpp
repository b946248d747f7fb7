// What a folder watcher (a sync client, an indexer) sees happen in one folder.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace vesk42::testing {

class FolderWatch {
 public:
  /// Watches `folder` for every change from now on.
  explicit FolderWatch(const std::filesystem::path& folder);
  ~FolderWatch();
  FolderWatch(const FolderWatch&) = delete;
  FolderWatch& operator=(const FolderWatch&) = delete;

  /// The names of every event so far, each as it came, without waiting for more.
  std::vector<std::string> names_seen();

 private:
  int fd_ = -1;
  std::vector<std::string> seen_;
};

}  // namespace vesk42::testing
