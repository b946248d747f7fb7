// Linux's patience with shares and other programs: every wait of the platform, in one table.
#include "platform/internal/patience.hpp"

namespace vesk42::file_system {
namespace {

using std::chrono::milliseconds;

constexpr std::array<std::pair<Wait, Patience>, 5> kPatience{{
    // A share (SMB through FUSE) lets go of a closed file a moment after its close returns;
    // another computer's table reading a record holds it for as long as its read takes.
    {Wait::let_go, {milliseconds(10), milliseconds(100), milliseconds(8'000)}},
    // A reconnecting share answers within a few seconds; a failing disk fails each time.
    {Wait::reconnect, {milliseconds(500), milliseconds(2'000), milliseconds(3'500)}},
    // A save holds a name's lock for a claim and a rename; a lock left by a run that died is
    // taken away (by its owner's absence at once, or by its age), long before this runs out.
    {Wait::name_lock, {milliseconds(20), milliseconds(20), milliseconds(40'000)}},
    // Another run writes and syncs a file in place; several may be queued on a shared folder.
    {Wait::in_place_lock, {milliseconds(10), milliseconds(1'000), milliseconds(8'000)}},
    {Wait::listed_file_back, {milliseconds(20), milliseconds(1'280), milliseconds(2'540)}},
}};

}  // namespace

Patience patience(Wait what) {
  return patience_in(kPatience, what);
}

}  // namespace vesk42::file_system
