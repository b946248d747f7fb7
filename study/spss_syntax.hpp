// `--export=spss`: a study's records as one self-contained syntax file that SPSS and PSPP run to
// make the labelled data set.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "record/run_record.hpp"
#include "study/records_seen.hpp"

namespace vesk42 {

/// The data set's variables: the table's columns in its order, with `date_typed` after `date`.
inline constexpr std::size_t kSpssVariables = 58;

/// The most bytes a string holds in SPSS and PSPP; a longer name is cut to them.
inline constexpr std::size_t kLongestSpssString = 32767;

/// A record's cells as the syntax's data holds them, in the order of the variables: texts as a
/// script's cells hold them, `date_typed` as yyyy/mm/dd, `saved` as dd-mmm-yyyy hh:mm:ss, the
/// bands as their codes 1 to 5, and an empty cell for a missing value.
struct SpssRow {
  std::array<std::string, kSpssVariables> cells;
  bool cut = false;  ///< a text was longer than kLongestSpssString, and was cut to it
};
SpssRow spss_row(std::string_view file, const RunRecord& record, std::optional<std::int64_t> saved,
                 const Counting& counting);

/// Where each variable's cells lie in a line of the data: measured over every row before the
/// first is written, so that no cell is cut to a width guessed.
class SpssLayout {
 public:
  /// Columns as narrow as each variable's input format allows.
  SpssLayout();
  /// Widens the columns to hold `row`.
  void measure(const SpssRow& row);
  /// The syntax up to the data: what the file is, and the DATA LIST of every variable's columns.
  void write_start(std::ostream& out) const;
  /// `row`'s line of the data; false, and nothing written, where a cell is wider than measured.
  bool write_row(std::ostream& out, const SpssRow& row) const;
  /// The end of the data, then the labels, the filter of the counted records, one RELIABILITY a
  /// scale, and the commented line that saves the data set.
  static void write_end(std::ostream& out);

 private:
  std::array<std::size_t, kSpssVariables> widths_{};  ///< each variable's, in bytes
};

}  // namespace vesk42
