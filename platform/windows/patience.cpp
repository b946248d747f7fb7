// Windows' patience with shares and other programs: every wait of the platform, in one table.
#include "platform/internal/patience.hpp"

namespace vesk42::file_system {
namespace {

using std::chrono::milliseconds;

constexpr std::array<std::pair<Wait, Patience>, 3> kPatience{{
    // A virus scanner or an indexer opens a new file for a moment; a spreadsheet holds it for as
    // long as it shows it, which no wait outlasts.
    {Wait::let_go, {milliseconds(10), milliseconds(640), milliseconds(2'000)}},
    // A reconnecting share answers within a few seconds; a failing disk fails each time.
    {Wait::reconnect, {milliseconds(500), milliseconds(2'000), milliseconds(3'500)}},
    // A share replaces a file in two steps; a reader may fall between them.
    {Wait::listed_file_back, {milliseconds(20), milliseconds(1'280), milliseconds(2'540)}},
}};

}  // namespace

// Windows takes no name lock and no lock of its own on a file written in place: a file opened
// without sharing keeps other runs out.
Patience patience(Wait what) {
  return patience_in(kPatience, what);
}

}  // namespace vesk42::file_system
