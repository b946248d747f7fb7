// The interview run, step by step. Input is never validated: whatever the streams yield is taken,
// and once the input has failed or ended every later read returns at once and the run goes on.
#include "interview/interview.hpp"

#include <optional>
#include <string>

#include "diagnostics/shown_name.hpp"
#include "diagnostics/tell.hpp"
#include "interview/off_legend.hpp"
#include "interview/read_word.hpp"
#include "interview/report.hpp"
#include "interview/save_failure.hpp"
#include "interview/stop_watch.hpp"
#include "interview/typed_line.hpp"
#include "record/item_label.hpp"
#include "record/result_text.hpp"

namespace vesk42 {
namespace {

// Every prompt must be on the screen before the program waits, whatever `out` is attached to.
// Asked once, a word is read as the stream reads one; asked again, a whole line is read and a
// line the record cannot hold is asked again, `prompt` shown once more.
void ask_word(std::istream& in, std::ostream& out, Word& word, StopWatch& watch, LineReader* lines,
              std::string_view prompt) {
  out.flush();
  if (lines == nullptr) {
    read_word(in, word);
    watch.after_word(in);
    return;
  }
  Word line;
  while (lines->read(in, line)) {
    const std::string_view typed = without_spaces_around(line.view());
    const std::optional<std::string_view> why = why_not_storable(typed);
    if (!why) {
      // Kept in the line's own memory: a name of hundreds of megabytes is never held twice.
      line.keep(static_cast<std::size_t>(typed.data() - line.view().data()), typed.size());
      word = std::move(line);
      break;
    }
    std::string retry(*why);
    retry.front() = static_cast<char>(retry.front() - 'a' + 'A');
    out << "\n " << retry << "; please type it again. \n\n" << prompt;
    out.flush();
  }
  watch.after_word(in);
}

// Asked once, an answer is read as a number is; asked again, it is a whole line that must be
// 0 to 3, and anything else shows what to type and the same question again.
void ask_answer(std::istream& in, std::ostream& out, std::int32_t& answer, LineReader* lines,
                std::string_view question) {
  out.flush();
  if (lines == nullptr) {
    in >> answer;
    return;
  }
  Word line;
  while (lines->read(in, line)) {
    if (const std::optional<std::int32_t> rating = rating_typed(line.view())) {
      answer = *rating;
      return;
    }
    out << " \n Please type 0, 1, 2 or 3. \n \n" << question;
    out.flush();
  }
}

void write_introduction(std::ostream& out, const Respondent& who) {
  out << "\nHello\t" << who.first_name
      << "\t you are about to participate in the VESK-42. This test is a \n self reporting "
         "questionaire consisting of 42 questions examining DEPRESSION, \n ANXIETY & STRESS.\n";
  out << "\n Please answer the following questions regarding how you have felt consistently over "
         "the last 2 week period. Your answers MUST be a numeric value of 0 to 3. \n\n";
  out << "Where 0 = Did not apply to me at all\n"
      << "Where 1 = Applied to me to some degree, or some of the time\n"
      << "Where 2 = Applied to me to a considerable degree, or a good part of time\n"
      << "Where 3 = Applied to me very much, or most of the time\n\n\n";
}

void ask_items(std::istream& in, std::ostream& out, Answers& answers, StopWatch& watch,
               LineReader* lines) {
  // cppcheck-suppress variableScope ; one buffer for all the prompts
  std::string prompt;
  for (const Item& item : kItemBank) {
    // Item 1 follows the legend directly; every later prompt starts with a line of one space.
    prompt = item.number == 1 ? "" : " \n";
    const std::size_t question = prompt.size();
    append_item_label(prompt, item);
    prompt += '\n';
    out << prompt;
    std::int32_t& answer = answers[static_cast<std::size_t>(item.number - 1)];
    ask_answer(in, out, answer, lines, std::string_view(prompt).substr(question));
    // A whole line was read: nothing of the last answer is left to look at.
    if (item.number == static_cast<int>(kItemCount) && lines == nullptr) {
      watch.after_last_answer(in, item.number, answer);
    } else {
      watch.after_answer(in, item.number, answer);
    }
  }
}

// Discards two characters (the line end after the last answer and one ENTER), then waits for a
// third, the second ENTER, and leaves it unread. The end of the input ends the wait. Asked again,
// the last answer's line was read whole, line end and all.
void exit_handshake(std::istream& in, std::ostream& out, LineReader* lines) {
  out << "\nPlease press ENTER twice to exit...\n";
  out.flush();
  if (lines != nullptr) {
    lines->discard_one_and_wait(in);
    return;
  }
  in.ignore(2);
  in.peek();
}

}  // namespace

int run_interview(std::istream& in, std::ostream& out, std::ostream& err, const SaveResult& save,
                  std::string_view file, NamedBy named_by, Asking asking) {
  RunRecord record;
  Respondent& who = record.respondent;
  StopWatch watch;
  // Asked again, everything is read as whole lines, whatever ends them.
  std::optional<LineReader> line_reader;
  if (asking == Asking::again) {
    line_reader.emplace();
  }
  LineReader* const lines = line_reader ? &*line_reader : nullptr;

  constexpr std::string_view kFirstName = " Please enter your first name \n\n";
  constexpr std::string_view kLastName = " Please enter your last name\n\n";
  constexpr std::string_view kDate = " please enter today's date in format DD/MM/YYYY\n\n";
  out << "Hello how are you? \n\n" << kFirstName;
  ask_word(in, out, who.first_name, watch, lines, kFirstName);
  out << '\n' << kLastName;
  ask_word(in, out, who.last_name, watch, lines, kLastName);
  out << '\n' << kDate;
  ask_word(in, out, who.date, watch, lines, kDate);

  write_introduction(out, who);
  ask_items(in, out, record.answers, watch, lines);

  record.scores = score(record.answers);
  record.stopped = watch.stopped();
  write_report(out, who.first_name, record.scores);
  int status = 0;
  // The report is on the screen before the save, which may take a while (a file held by another
  // program), and before the result, where the output and the result go to one place.
  out.flush();
  // The respondent must not leave believing the result was kept when it was not.
  if (const std::error_code error = save(record)) {
    tell(out, err, save_failure(file, error, named_by));
    status = 1;
  } else if (named_by == NamedBy::operator_) {
    // Where -o sent it, in so many words: a study's folder fills one record at a time.
    tell(out, err, "saved " + shown_name(file));
  }
  // The dialogue goes on as if nothing happened when the answers stop early, and the file cannot
  // tell a typed 0 from a missing answer: this line is the only word of it.
  if (const auto& stopped = watch.stopped()) {
    tell(out, err, early_end_notice(*stopped));
  }
  // A mistyped 10 or -5 is counted as it stands and can change a band without a trace.
  if (const auto off_legend = describe_off_legend(record.answers, watch.stopped())) {
    tell(out, err, *off_legend);
  }

  exit_handshake(in, out, lines);
  return status;
}

int run_interview(std::istream& in, std::ostream& out, std::ostream& err, std::string_view file,
                  Existing existing, NamedBy named_by, Asking asking) {
  return run_interview(
      in, out, err,
      [&](const RunRecord& record) {
        return save_result_file(std::string(file), record, existing);
      },
      file, named_by, asking);
}

}  // namespace vesk42
