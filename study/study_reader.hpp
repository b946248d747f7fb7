// Reading a study: the result files that the names given stand for, each read whole and checked,
// with every file that cannot be read told once, the same way for every use of the study.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "record/run_record.hpp"
#include "study/study_files.hpp"

namespace vesk42 {

/// What a reader of the study is handed, file by file, in order.
struct StudyVisitor {
  /// The count of files a listing found, before they are read.
  std::function<void(std::size_t files)> listed = [](std::size_t) {};
  /// A whole and consistent record, read from `file`, the study's file numbered `number`, last
  /// written at `saved` where known.
  std::function<void(const std::string& file, std::size_t number, const RunRecord& record,
                     std::optional<std::int64_t> saved)>
      record;
  /// A file, or a name given, that should have held a record and did not: `reason` is what was
  /// told of it on the standard error, and the reading ends with status 1.
  std::function<void(const std::string& file, const std::string& reason)> unread =
      [](const std::string&, const std::string&) {};
  /// A file passed over as no fault of the study's, told on the standard error in `reason`: an
  /// empty claim, what a save under way (or one that never finished) left, a file not named
  /// *.txt in a folder.
  std::function<void(const std::string& file, const std::string& reason)> left_out =
      [](const std::string&, const std::string&) {};
  /// A run that started saving as `file` (its number held) and saved no record: interrupted, or
  /// still under way. Told on the standard error; no fault of the study's.
  std::function<void(const std::string& file)> unsaved_run = [](const std::string&) {};
};

/// Reads each saved result that `arguments` name: a folder stands for the *.txt files in it, and
/// on Windows a wildcard for its matches, in name order. A file that cannot be read, is too large,
/// or is not a whole and consistent result is told on `err` in one line (after whatever `out`
/// holds so far) and left out; so is a folder's other file, by name. Returns 0, or 1 if any file
/// was left out that should have held a record. Every file tried as a result is numbered in
/// `files`, in the order read.
int read_study(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
               const StudyVisitor& visitor, StudyFiles& files);

}  // namespace vesk42
