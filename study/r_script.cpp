// The R script of `--export=r`: base R only, the table's text inline, every column typed.
#include "study/r_script.hpp"

#include <sstream>
#include <string>

#include "questionnaire/item_bank.hpp"
#include "questionnaire/severity.hpp"
#include "text/ascii.hpp"
#include "text/decimal.hpp"

namespace vesk42 {
namespace {

/// `text` inside one of R's double-quoted strings: a backslash or a quote can end nothing.
std::string in_r_string(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (const char c : text) {
    // For example a"b\c becomes a\"b\\c, which R reads back as the original. Newlines pass
    // unchanged, since an R string may span lines.
    if (c == '\\' || c == '"') {
      escaped += '\\';
    }
    escaped += c;
  }
  return escaped;
}

std::string r_string(std::string_view text) {
  return '"' + in_r_string(text) + '"';
}

/// The table's columns, as its header names them.
std::string header() {
  std::ostringstream row;
  write_table_header(row);
  std::string text = row.str();
  // The row's end is cut by length alone, so the header has to end with kRecordEnd; write_r_start
  // adds its own newline.
  text.resize(text.size() - kRecordEnd.size());
  return text;
}

/// Each column's type as read.csv takes it: the items, the scores and `counted` integer, every
/// other column text.
std::string column_classes() {
  // read.csv matches these classes to columns by name, so each name has to be spelled as in the
  // header; a column left out would have its type guessed from its contents.
  std::string classes =
      "c(file = \"character\", first_name = \"character\", last_name = "
      "\"character\", date = \"character\"";
  for (const Item& item : kItemBank) {
    classes += ", q";
    append_decimal(classes, item.number);
    classes += " = \"integer\"";
  }
  for (const Scale scale : kResultOrder) {
    classes += ", " + lowercase(name_of(scale)) + " = \"integer\"";
  }
  for (const Scale scale : kResultOrder) {
    classes += ", " + lowercase(name_of(scale)) + "_band = \"character\"";
  }
  classes +=
      ", saved = \"character\", out_of_range = \"character\", stopped_at = \"character\", "
      "counted = \"integer\", same_record_as = \"character\")";
  return classes;
}

}  // namespace

// Opens the R string that holds the whole table and leaves it open. The calls must run in order:
// this one, write_r_row for each record, then write_r_end, which closes the string. Until then all
// output is inside the literal and has to be escaped.
void write_r_start(std::ostream& out) {
  out << "# The VESK-42 study's records, written by vesk42: source() this file to make the data\n"
         "# frame `vesk42` (a row a record, as --table writes it, every column typed), the list\n"
         "# `vesk42_scales` of each scale's item columns, and each item's wording as its column's\n"
         "# \"label\". The records the summary page counts are vesk42[vesk42$counted, ]; for\n"
         "# example psych::alpha(vesk42[vesk42$counted, vesk42_scales$Depression]).\n"
         "vesk42 <- utils::read.csv(text = \""
      << in_r_string(header()) << "\n";
}

void write_r_row(std::ostream& out, std::string_view file, const RunRecord& record,
                 std::optional<std::int64_t> saved, const Counting& counting) {
  out << in_r_string(table_row(file, record, saved, counting, Cells::for_a_script)) << '\n';
}

void write_r_end(std::ostream& out) {
  // The bands' names in enum order become the factor's levels, which gives the ordering; a band
  // text that matches no level would turn into NA.
  std::string bands = "c(";
  for (std::size_t band = 0; band < kBandCount; ++band) {
    bands += (band == 0 ? "" : ", ") + r_string(name_of(static_cast<Band>(band)));
  }
  bands += ")";
  // With no NA strings, a surname typed as "NA" stays text, while blank integer cells still become
  // NA. The date pattern is tested first because as.Date ignores trailing characters; 31/02/2024
  // passes the pattern but still gives NA. The new date column is appended last, then moved to
  // fifth place, beside the typed date: ten columns would be taken as 1 to 4, 10, 5 to 9.
  out << "\", colClasses = " << column_classes()
      << ", na.strings = character(0), encoding = \"UTF-8\")\n"
         "# The bands in their order, from Normal to Extremely Severe.\n"
         "vesk42_bands <- "
      << bands
      << "\n"
         "for (column in c(\"depression_band\", \"stress_band\", \"anxiety_band\")) {\n"
         "  vesk42[[column]] <- factor(vesk42[[column]], levels = vesk42_bands, ordered = TRUE)\n"
         "}\n"
         "# The date as typed stays; beside it the date it names, where it is a real DD/MM/YYYY\n"
         "# date, and NA where it is none.\n"
         "vesk42$date_typed <- as.Date(ifelse(grepl(\"^[0-9]{1,2}/[0-9]{1,2}/[0-9]{4}$\", "
         "vesk42$date), vesk42$date, NA_character_), format = \"%d/%m/%Y\")\n"
         "vesk42 <- vesk42[c(1:4, ncol(vesk42), 5:(ncol(vesk42) - 1))]\n"
         "vesk42$saved <- as.POSIXct(vesk42$saved, format = \"%Y-%m-%dT%H:%M:%SZ\", tz = \"UTC\")\n"
         "vesk42$counted <- vesk42$counted == 1L\n"
         "vesk42_scales <- list(";
  for (const Scale scale : kResultOrder) {
    // The scale's name is written unquoted as the list entry's name, so it has to be a valid R
    // name.
    out << (scale == kResultOrder.front() ? "" : ", ") << name_of(scale) << " = c(";
    const char* gap = "";
    for (const int number : items_of(scale)) {
      out << gap << "\"q" << number << '"';
      gap = ", ";
    }
    out << ')';
  }
  out << ")\n";
  // Labels are set on the finished data frame, under the same q-number names that column_classes
  // uses; r_string keeps a quote in the wording from ending the label.
  for (const Item& item : kItemBank) {
    out << "attr(vesk42$q" << item.number << ", \"label\") <- " << r_string(item.wording) << '\n';
  }
  out << "cat(sprintf(\"vesk42: %d records, %d counted\\n\", nrow(vesk42), sum(vesk42$counted)))\n";
}

}  // namespace vesk42
