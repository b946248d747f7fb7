// The records a study has counted, by fingerprint: a record copied under a second name is one
// record read twice, and counts once.
#pragma once

#include <optional>
#include <string>
#include <unordered_map>

#include "record/run_record.hpp"
#include "study/numerics/sha256.hpp"

namespace vesk42 {

/// The fingerprint of everything a record holds: the three words, the 42 answers and where the
/// answers stopped (the scores follow from the answers). Two files with the same record give
/// the same one, whatever their line ends, and with or without a byte order mark.
Digest fingerprint(const RunRecord& record);

/// Whether the summary counts `record` in its figures, where it is no copy of one read before:
/// every answer given (none stopped early) and every answer 0 to 3.
bool counts_in_figures(const RunRecord& record);

/// What the summary makes of a record: whether it counts it in its figures (complete, every
/// answer 0 to 3, and the first file of its record), and for a copy of a record read before,
/// the file it was read from first.
struct Counting {
  bool counted = false;
  std::string same_record_as;
};

class RecordsSeen {
 public:
  /// Notes the record read from `file`, and says what the summary makes of it.
  Counting counting_of(const RunRecord& record, const std::string& file);

  /// Notes the record read from `file`. Where the same record was noted before, notes nothing and
  /// returns the file it was first read from.
  std::optional<std::string> first_reading(const RunRecord& record, const std::string& file);

 private:
  struct DigestHash {
    std::size_t operator()(const Digest& digest) const;
  };
  std::unordered_map<Digest, std::string, DigestHash> files_;
};

}  // namespace vesk42
