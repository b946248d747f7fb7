// The result file read line by line against the text the program writes.
#include "record/result_reader.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <initializer_list>
#include <string>

#include "record/item_label.hpp"
#include "record/result_text.hpp"
#include "record/score_line.hpp"
#include "text/decimal.hpp"

namespace vesk42 {
namespace {

/// The text a line at a time, each without its line end (LF or CR LF).
class Lines {
 public:
  explicit Lines(std::string_view text) : text_(text) {}

  /// The next line; false after the last one. A text that ends with a line end has no empty
  /// line after it: a result cut short there ends where its last whole line does.
  bool next(std::string_view& line) {
    if (at_ > text_.size() || (at_ == text_.size() && at_ > 0 && text_[at_ - 1] == '\n')) {
      return false;
    }
    const auto end = text_.find('\n', at_);
    line = text_.substr(at_, end == std::string_view::npos ? std::string_view::npos : end - at_);
    at_ = end == std::string_view::npos ? text_.size() + 1 : end + 1;
    if (end != std::string_view::npos && line.ends_with('\r')) {
      line.remove_suffix(1);
    }
    ++number_;
    return true;
  }
  int number() const { return number_; }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
  int number_ = 0;
};

// Texts and views joined into one message.
std::string joined(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (const std::string_view part : parts) {
    text.append(part);
  }
  return text;
}

// A number exactly as the program writes it: plain decimal, no plus sign, no leading zero.
template <typename Number>
bool parse_number(std::string_view text, Number& value) {
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc{} || stop != end) {
    return false;
  }
  std::string canonical;
  append_decimal(canonical, value);
  return canonical == text;
}

class Reader {
 public:
  explicit Reader(std::string_view text) : lines_(text) {}

  std::optional<ReadError> read(RunRecord& record);

 private:
  /// The next line, or the error that the text ended before it.
  bool take(std::string_view& line) {
    if (lines_.next(line)) {
      return true;
    }
    fail("the result ends before this line; a whole one ends with its closing line",
         lines_.number() + 1);
    return false;
  }
  bool expect(std::string_view want, const std::string& what) {
    std::string_view line;
    if (!take(line)) {
      return false;
    }
    if (line != want) {
      return fail(what);
    }
    return true;
  }
  bool fail(std::string what) { return fail(std::move(what), lines_.number()); }
  bool fail(std::string what, int line) {
    if (!error_) {
      error_ = ReadError{line, std::move(what)};
    }
    return false;
  }

  bool identity(Respondent& who);
  bool item(const Item& item, std::int32_t& answer);
  bool scores_follow(const Respondent& who);
  bool scale_score(Scale scale, Score& stored, int& line);
  bool closing(RunRecord& record);

  /// Every answer past an early end is 0, and one out of range holds its limit.
  std::optional<ReadError> check_early_end(const RunRecord& record) const;

  Lines lines_;
  std::optional<ReadError> error_;
  int early_end_line_ = 0;
};

bool Reader::identity(Respondent& who) {
  std::string_view line;
  if (!take(line)) {
    return false;
  }
  const auto first_tab = line.find('\t');
  const auto second_tab =
      first_tab == std::string_view::npos ? first_tab : line.find('\t', first_tab + 1);
  if (second_tab == std::string_view::npos ||
      line.find('\t', second_tab + 1) != std::string_view::npos) {
    return fail("not a first name, a last name and a date separated by tabs");
  }
  who.first_name = line.substr(0, first_tab);
  who.last_name = line.substr(first_tab + 1, second_tab - first_tab - 1);
  who.date = line.substr(second_tab + 1);
  return true;
}

// Every item's line up to its answer, as the result file has it: made once for all the files.
const std::array<std::string, kItemCount>& item_labels() {
  static const auto labels = [] {
    std::array<std::string, kItemCount> made;
    for (const Item& item : kItemBank) {
      std::string& label = made[static_cast<std::size_t>(item.number - 1)];
      append_item_label(label, item);
      label += '\t';
    }
    return made;
  }();
  return labels;
}

bool Reader::item(const Item& item, std::int32_t& answer) {
  const auto number = [&] { return joined({"Q", std::to_string(item.number)}); };
  std::string_view line;
  if (!take(line)) {
    return false;
  }
  if (line != " ") {
    return fail(joined({"not the line of one space before ", number()}));
  }
  const std::string& label = item_labels()[static_cast<std::size_t>(item.number - 1)];
  if (!take(line)) {
    return false;
  }
  if (!line.starts_with(label)) {
    return fail(joined({"not the label of ", number(), " as the questionnaire has it"}));
  }
  if (!parse_number(line.substr(label.size()), answer)) {
    return fail(joined({"the answer to ", number(), " is not a whole number of 32 bits"}));
  }
  return true;
}

bool Reader::scores_follow(const Respondent& who) {
  if (!expect("", "not the empty line after Q42") || !expect("", "not the empty line after Q42")) {
    return false;
  }
  std::string_view line;
  if (!take(line)) {
    return false;
  }
  // The first name as line 1 holds it; or without the byte order mark that an editor (Notepad)
  // put before line 1 alone when it saved the file.
  const std::string_view name = who.first_name.view();
  const std::string_view unmarked =
      name.starts_with(kByteOrderMark) ? name.substr(kByteOrderMark.size()) : name;
  for (const std::string_view first_name : {name, unmarked}) {
    if (line.starts_with(first_name) && line.substr(first_name.size()) == kScoresFollow) {
      return true;
    }
  }
  return fail("not the first name and \"Your test results are as follows:\"");
}

bool Reader::scale_score(Scale scale, Score& stored, int& line_number) {
  const std::string name(name_of(scale));
  const std::string empty = joined({"not the empty line before the ", name, " score"});
  if (!expect("", empty) ||
      !expect(" ", joined({"not the line of one space before the ", name, " score"})) ||
      !expect("", empty)) {
    return false;
  }
  std::string_view line;
  if (!take(line)) {
    return false;
  }
  std::string start;
  append_score_label(start, scale);
  if (!line.starts_with(start) || !parse_number(line.substr(start.size()), stored)) {
    return fail(joined({"not \"", start, "\" and a whole number"}));
  }
  line_number = lines_.number();
  return true;
}

bool Reader::closing(RunRecord& record) {
  for (int i = 0; i < 4; ++i) {
    if (!expect("", "not one of the four empty lines before the closing line")) {
      return false;
    }
  }
  std::string_view line;
  if (!take(line)) {
    return false;
  }
  if (!line.starts_with(kClosingStart) || !line.ends_with(')')) {
    return fail("not the closing line, \"Thank you for completing the VESK-42  v2 (...)\"");
  }
  if (!lines_.next(line)) {
    return true;
  }
  // The one line a record whose answers stopped early ends with, and nothing after it.
  record.stopped = read_early_end(line);
  early_end_line_ = lines_.number();
  if (!record.stopped || lines_.next(line)) {
    return fail(record.stopped ? "text after the line that tells where the answers stopped"
                               : "text after the closing line");
  }
  return true;
}

std::optional<ReadError> Reader::check_early_end(const RunRecord& record) const {
  if (!record.stopped) {
    return std::nullopt;
  }
  const EarlyEnd& end = *record.stopped;
  const auto answer = [&](int number) {
    return record.answers[static_cast<std::size_t>(number - 1)];
  };
  const auto inconsistent = [&](int number) {
    return ReadError{
        early_end_line_,
        joined({"inconsistent: the answers stopped at Q", std::to_string(end.item), ", but Q",
                std::to_string(number), " holds ", std::to_string(answer(number))}),
        ReadError::Kind::inconsistent};
  };
  const bool keeps = end.why == StopReason::beyond_32_bits || end.why == StopReason::cut_short;
  if (keeps && answer(end.item) != end.kept) {
    return inconsistent(end.item);
  }
  for (int number = first_unanswered(end); number <= static_cast<int>(kItemCount); ++number) {
    if (answer(number) != 0) {
      return inconsistent(number);
    }
  }
  return std::nullopt;
}

std::optional<ReadError> Reader::read(RunRecord& record) {
  if (!identity(record.respondent)) {
    return error_;
  }
  const bool items_read = std::ranges::all_of(kItemBank, [&](const Item& entry) {
    return item(entry, record.answers[static_cast<std::size_t>(entry.number - 1)]);
  });
  if (!items_read) {
    return error_;
  }
  if (!scores_follow(record.respondent)) {
    return error_;
  }
  std::array<int, kScaleCount> score_lines{};
  ScaleScores stored;
  for (std::size_t i = 0; i < kResultOrder.size(); ++i) {
    if (!scale_score(kResultOrder[i], stored[kResultOrder[i]], score_lines[i])) {
      return error_;
    }
  }
  if (!closing(record)) {
    return error_;
  }
  // The scores must be what the answers add up to: otherwise one of them was changed.
  record.scores = score(record.answers);
  for (std::size_t i = 0; i < kResultOrder.size(); ++i) {
    const Scale scale = kResultOrder[i];
    if (stored[scale] != record.scores[scale]) {
      return ReadError{
          score_lines[i],
          joined({"inconsistent: the ", name_of(scale), " score is ", std::to_string(stored[scale]),
                  ", but its answers add up to ", std::to_string(record.scores[scale])}),
          ReadError::Kind::inconsistent};
    }
  }
  return check_early_end(record);
}

}  // namespace

std::optional<ReadError> read_result_text(std::string_view text, RunRecord& record) {
  return Reader(text).read(record);
}

}  // namespace vesk42
