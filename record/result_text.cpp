// Writes the result file's text. It holds the scores but, unlike the console, no severity bands.
#include "record/result_text.hpp"

#include <string>

#include "record/decimal.hpp"
#include "record/item_label.hpp"
#include "record/score_line.hpp"

namespace vesk42 {

void write_result_text(std::ostream& out, const RunRecord& record) {
  const Respondent& who = record.respondent;
  // The typed words go to the stream as they are, however long; the fixed parts are composed
  // first and written in a few pieces.
  out << who.first_name << '\t' << who.last_name << '\t' << who.date << '\n';
  std::string text;
  text.reserve(4096);
  for (const Item& item : kItemBank) {
    text += " \n";
    append_item_label(text, item);
    text += '\t';
    append_decimal(text, record.answers[static_cast<std::size_t>(item.number - 1)]);
    text += '\n';
  }
  text += "\n\n";
  out << text << who.first_name << kScoresFollow << "\n\n";
  text.clear();
  for (Scale scale : kResultOrder) {
    text += " \n\n";
    append_score_line(text, scale, record.scores[scale]);
    text += "\n\n";
  }
  text += "\n\n\n";
  text += kClosingStart;
  text += kDesignCredit;
  text += ')';
  // The record itself says that its zeros past this point were never typed.
  if (record.stopped) {
    text += '\n';
    text += early_end_line(*record.stopped);
  }
  out << text;
}

}  // namespace vesk42
