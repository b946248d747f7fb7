// Fuzzes the reader of saved results: any bytes are either read as a whole, consistent result or
// refused with a line number inside the text, and a result read is the one the text holds.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "record/result_reader.hpp"
#include "record/result_text.hpp"
#include "study/result_table.hpp"

namespace {

void check(bool holds) {
  if (!holds) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vesk42;
  const std::string text(reinterpret_cast<const char*>(data), size);
  RunRecord record;
  const auto error = read_result_text(text, record);
  if (error) {
    std::size_t lines = 1;
    for (const char c : text) {
      lines += c == '\n' ? 1 : 0;
    }
    check(error->line >= 1 && static_cast<std::size_t>(error->line) <= lines + 1);
    check(!error->what.empty());
    return 0;
  }
  // What was read is consistent, and written again it is the text read, but for its line ends,
  // a byte order mark before it, and its design credit.
  check(record.scores == score(record.answers));
  std::ostringstream again;
  write_result_text(again, record);
  // Byte order marks at the start of a line aside: the one an editor put before line 1, those a
  // first name read from such a file begins with (line 1 holds it with them all), and those the
  // record repeats with the first name on its own line, where the reader takes it without the
  // editor's.
  const auto unmarked = [](const std::string& lines) {
    std::string kept;
    bool line_start = true;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (line_start && lines.compare(i, 3, "\xEF\xBB\xBF") == 0) {
        i += 2;
        continue;
      }
      line_start = lines[i] == '\n';
      kept += lines[i];
    }
    return kept;
  };
  std::string plain;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) {
      plain += text[i];
    }
  }
  plain = unmarked(plain);
  if (plain.ends_with('\n')) {
    plain.pop_back();
  }
  const std::string written = unmarked(again.str());
  const auto credit = written.rfind(kClosingStart) + kClosingStart.size();
  check(plain.compare(0, credit, written, 0, credit) == 0);
  // Whatever follows the closing line is the early end read, worded as the program words it.
  const auto after_closing = [](const std::string& whole, std::size_t from) {
    const auto end = whole.find('\n', from);
    return end == std::string::npos ? std::string() : whole.substr(end);
  };
  check(after_closing(plain, credit) == after_closing(written, credit));
  check(record.stopped.has_value() == (after_closing(written, credit) != ""));
  // Its row in the table is one record: no bare line end can leak out of a field.
  std::ostringstream row;
  write_table_row(row, "file", record, 0, {});
  const std::string line = row.str();
  std::size_t quotes = 0;
  for (std::size_t i = 0; i + 2 < line.size(); ++i) {
    quotes += line[i] == '"' ? 1 : 0;
    check(line[i] != '\n' || quotes % 2 == 1);
  }
  // A script's row holds no line end at all: a name that is no plain text goes as shown.
  check(table_row("file", record, 0, {}, Cells::for_a_script).find_first_of("\r\n") ==
        std::string::npos);
  return 0;
}
