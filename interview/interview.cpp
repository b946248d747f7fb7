// The interview run, step by step, over any pair of streams: asked once, whatever is typed is
// taken as the stream reads it; asked again, a slip is asked again. Once the input has failed or
// ended every later read returns at once and the run goes on.
#include "interview/interview.hpp"

#include <string>

#include "diagnostics/shown_name.hpp"
#include "diagnostics/tell.hpp"
#include "interview/early_end_watch.hpp"
#include "interview/out_of_range.hpp"
#include "interview/report.hpp"
#include "interview/save_failure.hpp"
#include "interview/typing.hpp"
#include "platform/files.hpp"
#include "questionnaire/answer_legend.hpp"
#include "record/item_label.hpp"
#include "record/result_text.hpp"
#include "text/path.hpp"

namespace vesk42 {
namespace {

// Every prompt must be on the screen before the program waits, whatever `out` is attached to.
void ask_word(Typing& typing, std::ostream& out, Word& word, EarlyEndWatch& watch,
              std::string_view prompt) {
  out.flush();
  typing.word(word, prompt);
  watch.after_word(typing.in());
}

void write_introduction(std::ostream& out, const Respondent& who) {
  out << "\nHello\t" << who.first_name
      << "\t you are about to participate in the VESK-42. This test is a \n self reporting "
         "questionaire consisting of 42 questions examining DEPRESSION, \n ANXIETY & STRESS.\n";
  out << "\n Please answer the following questions regarding how you have felt consistently over "
         "the last 2 week period. Your answers MUST be a numeric value of 0 to 3. \n\n";
  // Written at once: four numbers formatted by the stream would cost an ordinary run's start.
  static_assert(kHighestRating < 10, "each rating is one digit");
  std::string legend;
  for (std::size_t rating = 0; rating < kLegendLabels.size(); ++rating) {
    legend += "Where ";
    legend += static_cast<char>('0' + kLowestRating + static_cast<std::int32_t>(rating));
    legend += " = ";
    legend += kLegendLabels[rating];
    legend += '\n';
  }
  legend += "\n\n";
  out << legend;
}

/// Whether the respondent withdrew while the run waited for input.
bool withdrawn(const InterviewOptions& options) {
  return options.interrupted && options.interrupted() != 0;
}

/// Asks the items in order; the item at which the respondent withdrew, or 0.
int ask_items(Typing& typing, std::ostream& out, Answers& answers, EarlyEndWatch& watch,
              const InterviewOptions& options) {
  // cppcheck-suppress variableScope ; one buffer for all the prompts
  std::string prompt;
  for (const Item& item : kItemBank) {
    // Item 1 follows the legend directly; every later prompt starts with a line of one space.
    prompt = item.number == 1 ? "" : " \n";
    const std::size_t question = prompt.size();
    append_item_label(prompt, item);
    prompt += '\n';
    out << prompt;
    out.flush();
    std::int32_t& answer = answers[static_cast<std::size_t>(item.number - 1)];
    typing.answer(answer, std::string_view(prompt).substr(question));
    if (withdrawn(options)) {
      return item.number;
    }
    // A number read as a word leaves what ended it to look at; a whole line leaves nothing.
    watch.after_answer(typing.in(), item.number, answer, typing.whole_lines());
  }
  return 0;
}

/// Tells that the respondent withdrew at `item` (0: before the first question) and returns the
/// status of the signal: nothing of theirs is saved.
int withdraw(std::ostream& out, std::ostream& err, int item, const InterviewOptions& options) {
  std::string line = "interrupted " + (item == 0 ? std::string("before the first question")
                                                 : "at " + item_name(item));
  line += "; no record was saved";
  if (options.numbered) {
    line += "; " + shown_name(name_in(options.file, file_system::kSeparators)) + " stays unused";
  }
  out.flush();
  tell(out, err, line);
  return 128 + options.interrupted();
}

void exit_handshake(Typing& typing, std::ostream& out) {
  out << "\nPlease press ENTER twice to exit...\n";
  out.flush();
  typing.exit_handshake();
}

/// Whether the run took no answer at all: its input ended (or failed, or held a name or a date
/// too large for memory, such as endless input) before the first.
bool nothing_answered(const std::optional<EarlyEnd>& stopped) {
  return stopped && stopped->item == 1 &&
         (stopped->why == StopReason::input_ended || stopped->why == StopReason::word_too_large);
}

}  // namespace

int run_interview(std::istream& in, std::ostream& out, std::ostream& err, const SaveResult& save,
                  const InterviewOptions& options) {
  RunRecord record;
  Respondent& who = record.respondent;
  EarlyEndWatch watch;
  const std::unique_ptr<Typing> typing = typing_for(options.asking, in, out);
  constexpr std::string_view kFirstName = " Please enter your first name \n\n";
  constexpr std::string_view kLastName = " Please enter your last name\n\n";
  constexpr std::string_view kDate = " please enter today's date in format DD/MM/YYYY\n\n";
  out << "Hello how are you? \n\n" << kFirstName;
  ask_word(*typing, out, who.first_name, watch, kFirstName);
  if (!withdrawn(options)) {
    out << '\n' << kLastName;
    ask_word(*typing, out, who.last_name, watch, kLastName);
  }
  if (!withdrawn(options)) {
    out << '\n' << kDate;
    ask_word(*typing, out, who.date, watch, kDate);
  }
  if (withdrawn(options)) {
    return withdraw(out, err, 0, options);
  }

  write_introduction(out, who);
  if (const int item = ask_items(*typing, out, record.answers, watch, options); item != 0) {
    return withdraw(out, err, item, options);
  }

  record.scores = score(record.answers);
  record.stopped = watch.stopped();
  if (options.show_results) {
    write_report(out, who.first_name, record.scores);
  } else {
    // A study that withholds the results still thanks its respondent, as the report ends.
    write_thanks(out);
  }
  int status = 0;
  // The report is on the screen before the save, which may take a while (a file held by another
  // program), and before the result, where the output and the result go to one place.
  out.flush();
  if (!options.save_unanswered && nothing_answered(record.stopped)) {
    // Nobody answered: a record of nothing would be a respondent that never was, in the study's
    // folder and its table.
    tell(out, err,
         record.stopped->why == StopReason::word_too_large
             ? "a name or the date was too large to hold, before the first answer; no record was "
               "saved"
             : "the input ended before the first answer; no record was saved");
    exit_handshake(*typing, out);
    return 1;
  }
  // The respondent must not leave believing the result was kept when it was not.
  const SaveOutcome saved = save(record);
  const std::string_view file = saved.file.empty() ? options.file : saved.file;
  if (saved.error) {
    tell(out, err, save_failure(file, saved.error, options.named_by));
    status = 1;
    // The answers are in, and must not go with the program: kept where they can be, and told.
    if (options.rescue && !nothing_answered(record.stopped)) {
      tell(out, err, rescue_notice(options.rescue(record, file), file));
    }
  } else if (options.named_by == NamedBy::operator_) {
    // Where -o sent it, in so many words: a study's folder fills one record at a time. A
    // numbered record whose number another record took meanwhile says so.
    tell(out, err,
         "saved " + shown_name(file) +
             (file == options.file
                  ? std::string()
                  : ": " + shown_name(options.file) + " was taken by another record meanwhile"));
  }
  // The dialogue goes on as if nothing happened when the answers stop early, and the file cannot
  // tell a typed 0 from a missing answer: this line is the only word of it.
  if (const auto& stopped = watch.stopped()) {
    tell(out, err, early_end_notice(*stopped, watch.typed()));
  }
  // A mistyped 10 or -5 is counted as it stands and can change a band without a trace.
  if (const auto out_of_range = describe_out_of_range(record.answers, watch.stopped())) {
    tell(out, err, *out_of_range);
  }

  exit_handshake(*typing, out);
  return status;
}

int run_interview(std::istream& in, std::ostream& out, std::ostream& err, Existing existing,
                  const InterviewOptions& options) {
  const std::string file(options.file);
  return run_interview(
      in, out, err,
      [&](const RunRecord& record) { return save_result_file(file, record, existing); }, options);
}

}  // namespace vesk42
