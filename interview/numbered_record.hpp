// A study's records numbered for the operator (--into): the next free pNNN.txt in a folder,
// claimed before the first question, held while the run interviews and saves, let go after.
#pragma once

#include <string>
#include <system_error>

#include "interview/interview.hpp"
#include "record/result_name.hpp"
#include "record/run_record.hpp"

namespace vesk42 {

class NumberedRecord {
 public:
  explicit NumberedRecord(std::string folder) : folder_(std::move(folder)) {}
  ~NumberedRecord();
  NumberedRecord(const NumberedRecord&) = delete;
  NumberedRecord& operator=(const NumberedRecord&) = delete;

  /// Claims the next free number in the folder: one above every number a file there carries, in
  /// any form a table reads it (p8.txt, P008.TXT) and of any size, and above every number another
  /// run holds or
  /// a save under way (or one that never finished) has left. Two runs that claim at once always
  /// get two numbers. The error where the folder cannot be listed or the claim made.
  std::error_code claim();

  /// Saves `record` under the number held; where a record took that name meanwhile (another
  /// operator's -o), under the next free number instead, never in another record's place.
  SaveOutcome save(const RunRecord& record);

  /// The record's file: the folder and pNNN.txt.
  const std::string& file() const { return file_; }

  /// Lets the number go: the claim is taken away. A record saved under it stays.
  void release();

  /// Keeps the number held when the run ends, unused: a run that started and saved no record,
  /// which a table of the folder tells.
  void keep_unused() { claim_.clear(); }

 private:
  /// Claims the first free number from `from` on.
  std::error_code claim_from(RecordNumber from);
  /// Whether a file in the folder carries `number` in any form a table reads as a result.
  bool number_taken(std::string_view number, std::error_code& error) const;

  std::string folder_;
  RecordNumber number_ = "0";
  std::string claim_;  ///< the claim held, or ""
  std::string file_;
};

}  // namespace vesk42
