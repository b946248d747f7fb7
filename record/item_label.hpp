// The label that names an item wherever it is printed.
#pragma once

#include <string>

#include "questionnaire/item_bank.hpp"
#include "text/decimal.hpp"

namespace vesk42 {

/// Appends " Q<number>: <wording>"; the console prompt and the result file add their own framing.
inline void append_item_label(std::string& text, const Item& item) {
  text += " Q";
  append_decimal(text, item.number);
  text += ": ";
  text += item.wording;
}

}  // namespace vesk42
