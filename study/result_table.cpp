// CSV as RFC 4180 has it, CR LF record ends, with the bands taken from the program's own table.
#include "study/result_table.hpp"

#include <algorithm>
#include <string>

#include "diagnostics/shown_name.hpp"
#include "questionnaire/answer_legend.hpp"
#include "questionnaire/severity.hpp"
#include "record/result_text.hpp"
#include "text/ascii.hpp"
#include "text/decimal.hpp"
#include "text/utc_time.hpp"
#include "text/utf8.hpp"

namespace vesk42 {
namespace {

// A field a spreadsheet opens as a formula when it starts with one of these.
constexpr std::string_view kFormulaStarts = "=+-@\t\r";

/// Plain text: UTF-8 throughout, with no control character but a tab.
bool plain_text(std::string_view text) {
  return is_utf8(text) &&
         std::ranges::none_of(text, [](char c) { return c != '\t' && (c >= 0 && c < ' '); });
}

}  // namespace

std::string script_text(std::string_view text) {
  return plain_text(text) ? std::string(text) : shown_name(text);
}

std::string_view first_name_of(const RunRecord& record) {
  // A byte order mark before the first name is no part of it: an editor or a piped file put it
  // there, and a spreadsheet would show it as a stray character.
  std::string_view text = record.respondent.first_name.view();
  if (text.starts_with(kByteOrderMark)) {
    text.remove_prefix(kByteOrderMark.size());
  }
  return text;
}

int first_item_unanswered(const RunRecord& record) {
  return record.stopped ? first_unanswered(*record.stopped) : static_cast<int>(kItemCount) + 1;
}

std::string out_of_range_text(const RunRecord& record) {
  std::string text;
  for (const int item : items_out_of_range(record.answers)) {
    text += text.empty() ? "Q" : " Q";
    append_decimal(text, item);
  }
  return text;
}

namespace {

void append_text(std::string& row, std::string_view text, Cells cells = Cells::for_a_spreadsheet) {
  std::string field;
  if (cells == Cells::for_a_script) {
    field = script_text(text);
  } else {
    if (!text.empty() && kFormulaStarts.find(text.front()) != std::string_view::npos) {
      field += '\'';
    }
    field += text;
  }
  if (field.find_first_of(",\"\r\n") == std::string::npos) {
    row += field;
    return;
  }
  row += '"';
  for (const char c : field) {
    row += c;
    if (c == '"') {
      row += '"';
    }
  }
  row += '"';
}

}  // namespace

void write_table_header(std::ostream& out) {
  std::string row = "file,first_name,last_name,date";
  for (const Item& item : kItemBank) {
    row += ",q";
    append_decimal(row, item.number);
  }
  for (const Scale scale : kResultOrder) {
    row += ',';
    row += lowercase(name_of(scale));
  }
  for (const Scale scale : kResultOrder) {
    row += ',';
    row += lowercase(name_of(scale));
    row += "_band";
  }
  row += ",saved,out_of_range,stopped_at,counted,same_record_as";
  out << row << kRecordEnd;
}

std::string table_row(std::string_view file, const RunRecord& record,
                      std::optional<std::int64_t> saved, const Counting& counting, Cells cells) {
  std::string row;
  append_text(row, file, cells);
  for (const std::string_view text :
       {first_name_of(record), record.respondent.last_name.view(), record.respondent.date.view()}) {
    row += ',';
    append_text(row, text, cells);
  }
  // An item never answered holds a 0 in the record that nobody typed, and a score or a band made
  // of such zeros is no respondent's: those cells stay empty, so that a spreadsheet averages in
  // nothing that was not answered.
  const int unanswered = first_item_unanswered(record);
  for (const Item& item : kItemBank) {
    row += ',';
    if (item.number < unanswered) {
      append_decimal(row, record.answers[static_cast<std::size_t>(item.number - 1)]);
    }
  }
  for (const Scale scale : kResultOrder) {
    row += ',';
    if (!record.stopped) {
      append_decimal(row, record.scores[scale]);
    }
  }
  for (const Scale scale : kResultOrder) {
    row += ',';
    if (!record.stopped) {
      row += name_of(classify(scale, record.scores[scale]));
    }
  }
  row += ',';
  if (saved) {
    append_utc_time(row, *saved);
  }
  row += ',';
  row += out_of_range_text(record);
  row += ',';
  if (record.stopped) {
    row += 'Q';
    append_decimal(row, record.stopped->item);
  }
  row += counting.counted ? ",1," : ",0,";
  append_text(row, counting.same_record_as, cells);
  return row;
}

void write_table_row(std::ostream& out, std::string_view file, const RunRecord& record,
                     std::optional<std::int64_t> saved, const Counting& counting) {
  out << table_row(file, record, saved, counting, Cells::for_a_spreadsheet) << kRecordEnd;
}

}  // namespace vesk42
