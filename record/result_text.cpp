// Writes the result file's text. It holds the scores but, unlike the console, no severity bands.
#include "record/result_text.hpp"

#include <numeric>
#include <string>

#include "record/item_label.hpp"
#include "record/score_line.hpp"
#include "text/decimal.hpp"

namespace vesk42 {

std::size_t shortest_result_size() {
  // Each part as write_result_text writes it, for empty words and answers and scores of 0.
  const auto item_lines = [](std::size_t size, const Item& item) {
    const std::size_t digits = item.number < 10 ? 1 : 2;
    return size + std::string_view(" \n Q").size() + digits + std::string_view(": ").size() +
           item.wording.size() + std::string_view("\t0\n").size();
  };
  const auto score_lines = [](std::size_t size, Scale scale) {
    return size + std::string_view(" \n\nYour ").size() + name_of(scale).size() +
           std::string_view(" scale result is 0\n\n").size();
  };
  std::size_t size = std::accumulate(kItemBank.begin(), kItemBank.end(),
                                     std::string_view("\t\t\n").size(), item_lines);
  size += std::string_view("\n\n").size() + kScoresFollow.size() + std::string_view("\n\n").size();
  size = std::accumulate(kResultOrder.begin(), kResultOrder.end(), size, score_lines);
  return size + std::string_view("\n\n\n").size() + kClosingStart.size() + kDesignCredit.size() +
         std::string_view(")").size();
}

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
