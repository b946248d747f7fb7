// What a folder watcher (a sync client, an indexer) sees happen in one folder.
#pragma once

#include <cstdint>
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

  /// How many times so far the entry `name` was opened, by any program.
  std::size_t times_opened(const std::string& name);

 private:
  struct Event {
    std::string name;
    std::uint32_t mask;
  };
  void take_in();

  int fd_ = -1;
  std::vector<Event> seen_;
};

}  // namespace vesk42::testing
