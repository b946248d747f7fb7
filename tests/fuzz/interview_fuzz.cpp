// Fuzz target: any bytes as the console input of a whole interview, with the invariants that must
// hold whatever was typed, and word reading against the standard library's.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>

#include "console/interview.hpp"
#include "console/report.hpp"
#include "console/result_text.hpp"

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
  bool stopped_early = false;
  const int status = run_interview(in, out, err, [&](const RunRecord& record) {
    ++saves;
    stopped_early = in.fail();  // the answers are over; the exit handshake is yet to come
    saved = record;
    std::ostringstream text;
    write_result_text(text, record);
    result = text.str();
    return std::error_code{};
  });
  check(status == 0 && saves == 1);
  // An input that stopped before all 42 answers were taken is told in exactly one line, and a
  // complete one in none.
  const std::string told = err.str();
  check(told.empty() != stopped_early);
  check(told.empty() || (told.starts_with("vesk42: the answers stopped at Q") &&
                         told.find('\n') == told.size() - 1));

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

  // The result text has its fixed 105 lines, the last one ending with ")".
  std::size_t line_ends = 0;
  for (char c : result) {
    line_ends += c == '\n' ? 1 : 0;
  }
  check(line_ends == 104 && result.ends_with(")"));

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
  return 0;
}
