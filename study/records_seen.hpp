// The records a study has counted, by fingerprint: a record copied under a second name is one
// record read twice, and counts once.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "record/run_record.hpp"
#include "study/numerics/sha256.hpp"
#include "study/study_files.hpp"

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

/// The records of a study noted so far, each by a fingerprint and the number of the file it was
/// first read from: 16 bytes a record, however long the names of its files.
class RecordsSeen {
 public:
  /// Makes room for `more` records beyond those noted, so that a listing's records are noted
  /// without the table growing on the way.
  void expect(std::size_t more);

  /// Notes the record read from the study's file `number`. Where the same record was noted
  /// before, notes nothing and returns the number of the file it was first read from.
  std::optional<std::size_t> first_reading(const RunRecord& record, std::size_t number);

  /// Notes the record read from the file `number` of `files`, and says what the summary makes of
  /// it.
  Counting counting_of(const RunRecord& record, std::size_t number, const StudyFiles& files);

 private:
  /// 80 bits of the fingerprint and 48 of the file's number plus one; zero there for no record.
  struct Slot {
    std::uint64_t key = 0;
    std::uint64_t rest = 0;
  };
  void grow_to(std::size_t capacity);
  Slot& slot_for(std::uint64_t key, std::uint64_t check);

  std::vector<Slot> slots_;
  std::size_t used_ = 0;
};

}  // namespace vesk42
