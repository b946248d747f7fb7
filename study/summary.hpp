// What a study's summary page shows, gathered record by record in sums of a fixed size: the
// bands, the spread of the scores, each scale's and each item's consistency and the scales'
// correlations over the complete records; and, by file, the records set aside, the records read
// twice and every file that held no record.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "record/run_record.hpp"
#include "study/numerics/running_sums.hpp"
#include "study/records_seen.hpp"
#include "study/study_files.hpp"

namespace vesk42 {

/// A record left out of every figure, and why: in 24 bytes, since a large study may set aside
/// a great many.
class SetAside {
 public:
  SetAside(std::size_t file, std::optional<int> stopped_at, const std::vector<int>& out_of_range);
  std::size_t file() const { return file_; }  ///< its number in the reading
  /// The item where the answers stopped early.
  std::optional<int> stopped_at() const;
  /// The items answered outside 0 to 3.
  std::vector<int> out_of_range() const;

 private:
  std::size_t file_;
  std::uint64_t out_of_range_ = 0;  ///< a bit for each item, the first item's lowest
  std::int32_t stopped_at_ = 0;     ///< 0 where the answers never stopped early
};

/// A file whose record was counted already, from another file.
struct ReadTwice {
  std::size_t file;   ///< its number in the reading
  std::size_t first;  ///< the number of the file it was counted from
};

/// A file or a name given that held no record the study could take, and what was told of it.
struct NotCounted {
  std::string file;
  std::string reason;
  /// It should have held a record: the reading ends with status 1. Otherwise it was passed over
  /// as no fault of the study's.
  bool fault;
};

/// Two scales, by their places in the order of the results.
struct ScalePair {
  Scale first;
  Scale second;
};

/// Every pair of the three scales, in the order of the results.
inline constexpr std::array<ScalePair, 3> kScalePairs{{{Scale::Depression, Scale::Stress},
                                                       {Scale::Depression, Scale::Anxiety},
                                                       {Scale::Stress, Scale::Anxiety}}};

class StudySummary {
 public:
  /// A summary of the files and folders `given`, as they were typed.
  explicit StudySummary(std::vector<std::string> given = {}) : given_(std::move(given)) {}

  /// Counts the record read from the file numbered `number` in `files()`. Where the same record
  /// was counted already, from another file, it is set aside and that file's number is returned.
  std::optional<std::size_t> add(std::size_t number, const RunRecord& record,
                                 std::optional<std::int64_t> saved);
  /// Numbers `file` in `files()` and counts its record, as above.
  std::optional<std::size_t> add(std::string_view file, const RunRecord& record,
                                 std::optional<std::int64_t> saved) {
    return add(files_.add(file), record, saved);
  }
  /// Makes room for `more` records to come.
  void expect(std::size_t more) { seen_.expect(more); }
  /// A file that should have held a record and could not be read as one.
  void unread(const std::string& file, const std::string& reason);
  /// A file passed over without a fault: an empty claim, a save under way, one not named *.txt.
  void left_out(const std::string& file, const std::string& reason);
  /// A run that started saving under a number and saved no record.
  void unsaved_run() { ++unsaved_runs_; }

  const std::vector<std::string>& given() const { return given_; }
  /// The files read, by the numbers the lists below name them by.
  const StudyFiles& files() const { return files_; }
  StudyFiles& files() { return files_; }
  /// The records counted, each once: complete and set aside.
  std::int64_t records() const { return records_; }
  std::int64_t complete() const { return complete_; }
  std::int64_t ended_early() const { return ended_early_; }
  std::int64_t out_of_range() const { return out_of_range_; }
  const std::vector<SetAside>& set_aside() const { return set_aside_; }
  const std::vector<ReadTwice>& read_twice() const { return read_twice_; }
  /// Every file and name given that held no record, in the order they were told.
  const std::vector<NotCounted>& not_counted() const { return not_counted_; }
  std::int64_t unread_count() const { return unread_; }
  /// The runs started that saved no record: interrupted, or still under way.
  std::int64_t unsaved_runs() const { return unsaved_runs_; }
  std::int64_t left_out_count() const {
    return static_cast<std::int64_t>(not_counted_.size()) - unread_;
  }
  std::optional<std::int64_t> earliest_saved() const { return earliest_; }
  std::optional<std::int64_t> latest_saved() const { return latest_; }
  const ScaleFigures& figures(Scale scale) const {
    return scales_[static_cast<std::size_t>(scale)];
  }
  /// The sum over the complete records of the products of the pair's scores.
  std::int64_t sum_of_products(std::size_t pair) const { return products_[pair]; }

 private:
  std::vector<std::string> given_;
  StudyFiles files_;
  RecordsSeen seen_;
  std::int64_t records_ = 0;
  std::int64_t complete_ = 0;
  std::int64_t ended_early_ = 0;
  std::int64_t out_of_range_ = 0;
  std::vector<SetAside> set_aside_;
  std::vector<ReadTwice> read_twice_;
  std::vector<NotCounted> not_counted_;
  std::int64_t unread_ = 0;
  std::int64_t unsaved_runs_ = 0;
  std::optional<std::int64_t> earliest_;
  std::optional<std::int64_t> latest_;
  std::array<ScaleFigures, kScaleCount> scales_{};
  std::array<std::int64_t, kScalePairs.size()> products_{};
};

}  // namespace vesk42
