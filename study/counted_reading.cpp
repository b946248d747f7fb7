// The records seen so far and the files read, kept for one reading of the study.
#include "study/counted_reading.hpp"

#include "study/study_files.hpp"
#include "study/study_reader.hpp"

namespace vesk42 {

int read_counted(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
                 const CountedRecord& each) {
  StudyVisitor visitor;
  // Decided as the summary decides it, in the same order: a copy is the second file of a record.
  RecordsSeen seen;
  StudyFiles files;
  visitor.listed = [&](std::size_t count) { seen.expect(count); };
  visitor.record = [&](const std::string& file, std::size_t number, const RunRecord& record,
                       std::optional<std::int64_t> saved) {
    each(file, record, saved, seen.counting_of(record, number, files));
  };
  return read_study(arguments, out, err, visitor, files);
}

}  // namespace vesk42
