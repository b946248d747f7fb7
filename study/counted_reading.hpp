// A study read as the table reads it, each record handed on with what the summary makes of it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "record/run_record.hpp"
#include "study/records_seen.hpp"

namespace vesk42 {

/// What is handed each record read: its file, the record, when it was saved, and its counting.
using CountedRecord =
    std::function<void(const std::string& file, const RunRecord& record,
                       std::optional<std::int64_t> saved, const Counting& counting)>;

/// Reads the study `arguments` name as `read_study` does, telling on `err` what it tells, and
/// hands `each` every record in order with its counting. Returns `read_study`'s status.
int read_counted(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
                 const CountedRecord& each);

}  // namespace vesk42
