// Fuzz target: any bytes as the console input of a whole interview, with the invariants that must
// hold whatever was typed, and word reading against the standard library's.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "interview/interview.hpp"
#include "interview/read_word.hpp"
#include "interview/report.hpp"
#include "interview/typed_line.hpp"
#include "record/result_text.hpp"

namespace {

using namespace vesk42;

void check(bool holds) {
  if (!holds) {
    std::abort();
  }
}

bool is_whitespace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool is_word(std::string_view word) {
  for (char c : word) {
    if (is_whitespace(c)) {
      return false;
    }
  }
  return true;
}

/// Takes one of the scale's five band lines off the front of `rest`.
bool take_band_line(std::string_view& rest, Scale scale) {
  for (Band band :
       {Band::Normal, Band::Mild, Band::Moderate, Band::Severe, Band::ExtremelySevere}) {
    const std::string line = std::string(band_text(scale, band)) + "\n";
    if (rest.starts_with(line)) {
      rest.remove_prefix(line.size());
      return true;
    }
  }
  return false;
}

/// Reading words takes, leaves and reports exactly what `in >> std::string` does.
void check_words_read_as_strings(const std::string& input) {
  std::istringstream as_words(input);
  std::istringstream as_strings(input);
  for (int i = 0; i < 4; ++i) {
    Word word;
    std::string string;
    read_word(as_words, word);
    as_strings >> string;
    check(word == string && as_words.rdstate() == as_strings.rdstate());
  }
  as_words.clear();
  as_strings.clear();
  check(std::string(std::istreambuf_iterator<char>(as_words), {}) ==
        std::string(std::istreambuf_iterator<char>(as_strings), {}));
}

/// The item where the interview's answers stop before all 42 are taken as typed, if they do, by
/// the standard library's own reads: three words, then 42 numbers, each of which stops them where
/// it fails or where its digits run straight into more than a space (a sign begins the next
/// answer, but after the last).
std::optional<int> stops_early(const std::string& input) {
  std::istringstream in(input);
  std::string word;
  in >> word >> word >> word;
  for (int item = 1; item <= 42; ++item) {
    std::int32_t answer = 0;
    in >> answer;
    if (in.fail()) {
      return item;
    }
    const auto next = in.rdbuf()->sgetc();
    if (next == std::char_traits<char>::eof() || is_whitespace(static_cast<char>(next))) {
      continue;
    }
    if (item == 42 || (next != '+' && next != '-')) {
      return item;
    }
  }
  return std::nullopt;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  check_words_read_as_strings(input);

  std::istringstream in(input);
  std::ostringstream out;
  std::ostringstream err;
  RunRecord saved;
  std::string result;
  int saves = 0;
  const std::optional<int> stops_at = stops_early(input);
  const bool stopped_early = stops_at.has_value();
  const int status = run_interview(in, out, err, [&](const RunRecord& record) {
    ++saves;
    saved = record;
    std::ostringstream text;
    write_result_text(text, record);
    result = text.str();
    return std::error_code{};
  });
  check(status == 0 && saves == 1);
  // What is told after the save, one line each: where an input that stopped before all 42
  // answers were taken stopped (and nothing for a complete one), then the answers outside 0 to 3
  // (and nothing when all lie within), all but one that the input stopped at, kept at a limit.
  const std::string told_text = err.str();
  std::string_view told = told_text;
  const auto take_line = [&](std::string_view start) {
    if (!told.starts_with(start) || told.find('\n') == std::string_view::npos) {
      return std::string_view();
    }
    const std::string_view line = told.substr(0, told.find('\n') + 1);
    told.remove_prefix(line.size());
    return line;
  };
  const std::string_view stop_line = take_line("vesk42: the answers stopped at Q");
  check(stop_line.empty() != stopped_early);
  std::size_t kept_at_a_limit = 0;
  if (stop_line.find(": a number out of range, kept as ") != std::string_view::npos) {
    kept_at_a_limit = std::strtoul(std::string(stop_line.substr(32)).c_str(), nullptr, 10);
  }
  std::string outside;
  for (std::size_t i = 0; i < saved.answers.size(); ++i) {
    const std::int32_t answer = saved.answers[i];
    if ((answer < 0 || answer > 3) && i + 1 != kept_at_a_limit) {
      outside += (outside.empty() ? "vesk42: answers outside 0 to 3, counted as typed: Q" : ", Q") +
                 std::to_string(i + 1) + " (" + std::to_string(answer) + ")";
    }
  }
  check(take_line("vesk42: answers outside") == (outside.empty() ? "" : outside + "\n"));
  check(told.empty());

  // The dialogue runs to its end, and the report holds exactly three band lines in the order
  // Depression, Stress, Anxiety.
  const std::string dialogue = out.str();
  constexpr std::string_view kVerdicts = "The above scores have identified you experience\n";
  const auto verdicts = dialogue.find(kVerdicts);
  check(verdicts != std::string::npos &&
        dialogue.find(kVerdicts, verdicts + 1) == std::string::npos);
  std::string_view rest = std::string_view(dialogue).substr(verdicts + kVerdicts.size());
  for (Scale scale : kResultOrder) {
    check(take_band_line(rest, scale));
  }
  check(rest ==
        "\nThank you for completing the VESK-42 V2\n\n\nPlease press ENTER twice to exit...\n");

  // The result text has its fixed 105 lines, the last one ending with ")"; after an early end,
  // one more, which says in the stderr line's words where the answers stopped.
  std::size_t line_ends = 0;
  for (char c : result) {
    line_ends += c == '\n' ? 1 : 0;
  }
  if (stopped_early) {
    const std::string last = result.substr(result.rfind('\n') + 1);
    check(line_ends == 105 && saved.stopped.has_value() && saved.stopped->item == *stops_at &&
          result.substr(0, result.rfind('\n')).ends_with(")"));
    // Where an answer was cut short, the stderr line names the word as typed before the
    // record's "not a whole number".
    const std::string told_as = "vesk42: t" + last.substr(1) + "\n";
    if (saved.stopped->why == StopReason::cut_short) {
      const std::string at =
          "vesk42: the answers stopped at Q" + std::to_string(saved.stopped->item) + ": ";
      const std::string reason = told_as.substr(at.size());
      check(told_as.starts_with(at) && stop_line.size() > at.size() + reason.size() + 4 &&
            stop_line.starts_with(at) && stop_line.ends_with(" is " + reason));
    } else {
      check(told_as == stop_line);
    }
  } else {
    check(line_ends == 104 && result.ends_with(")") && !saved.stopped);
  }

  // Its first line is the three words as read.
  const Respondent& who = saved.respondent;
  check(is_word(who.first_name) && is_word(who.last_name) && is_word(who.date));
  const std::string first_line = std::string(who.first_name.view()) + "\t" +
                                 std::string(who.last_name.view()) + "\t" +
                                 std::string(who.date.view()) + "\n";
  check(result.starts_with(first_line));

  // Each scale score is the exact sum of its 14 stored answers.
  for (Scale scale : kResultOrder) {
    std::int64_t sum = 0;
    for (int number : items_of(scale)) {
      sum += saved.answers[static_cast<std::size_t>(number - 1)];
    }
    check(saved.scores[scale] == sum);
  }

  // Asked again, the same input: every answer stored is 0 to 3, every word one the record can
  // hold, and the answers stopped early only where the input ended, told in one line.
  std::istringstream again_in(input);
  std::ostringstream again_out;
  std::ostringstream again_err;
  RunRecord again;
  bool input_ended = false;
  int again_saves = 0;
  const int again_status = run_interview(
      again_in, again_out, again_err,
      [&](const RunRecord& record) {
        ++again_saves;
        again = record;
        input_ended = again_in.fail();
        return std::error_code{};
      },
      InterviewOptions{.asking = Asking::again});
  check(again_status == 0 && again_saves == 1);
  for (const std::int32_t answer : again.answers) {
    check(answer >= 0 && answer <= 3);
  }
  for (const Word* word :
       {&again.respondent.first_name, &again.respondent.last_name, &again.respondent.date}) {
    check(word->empty() || !why_not_storable(word->view()));
  }
  check(again.stopped.has_value() == input_ended);
  check(!again.stopped || again.stopped->why == StopReason::input_ended);
  check(again_err.str().empty() != input_ended);
  return 0;
}
