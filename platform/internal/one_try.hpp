// Each system's one try at what a public function tries again for as long as the platform waits
// for a share: that function of the same name, without the wait.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/file_list.hpp"
#include "platform/files.hpp"

namespace vesk42::file_system {

std::error_code read_whole_file_once(const std::string& path, std::string& content,
                                     std::size_t limit, std::optional<std::int64_t>* modified,
                                     Expected wanted);

std::error_code files_named_by_once(const std::string& argument,
                                    const std::function<bool(std::string_view)>& wanted,
                                    Listing& listing);

}  // namespace vesk42::file_system
