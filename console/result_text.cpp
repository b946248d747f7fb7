// Writes the result file's text. It holds the scores but, unlike the console, no severity bands.
#include "console/result_text.hpp"

#include "console/item_label.hpp"

namespace vesk42 {

void write_result_text(std::ostream& out, const RunRecord& record) {
  const Respondent& who = record.respondent;
  out << who.first_name << '\t' << who.last_name << '\t' << who.date << '\n';
  for (const Item& item : kItemBank) {
    out << " \n";
    write_item_label(out, item) << '\t' << record.answers[static_cast<std::size_t>(item.number - 1)]
                                << '\n';
  }
  out << "\n\n" << who.first_name << "\t Your test results are as follows:\n\n";
  for (Scale scale : kResultOrder) {
    out << " \n\nYour " << name_of(scale) << " scale result is " << record.scores[scale] << "\n\n";
  }
  out << "\n\n\nThank you for completing the VESK-42  v2 (designed by the vesk42 project, 2026)";
}

}  // namespace vesk42
