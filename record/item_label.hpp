// The label that names an item wherever it is printed.
#pragma once

#include <string>

#include "questionnaire/item_bank.hpp"
#include "text/decimal.hpp"

namespace vesk42 {

/// "Q<number>": an item as the diagnostics and the table name it.
inline std::string item_name(int number) {
  std::string name = "Q";
  append_decimal(name, number);
  return name;
}

/// Appends " Q<number>: <wording>"; the console prompt and the result file add their own framing.
inline void append_item_label(std::string& text, const Item& item) {
  text += " Q";
  append_decimal(text, item.number);
  text += ": ";
  text += item.wording;
}

}  // namespace vesk42
