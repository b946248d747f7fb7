// The label that names an item wherever it is printed.
#pragma once

#include <ostream>

#include "questionnaire/item_bank.hpp"

namespace vesk42 {

/// Writes " Q<number>: <wording>"; the console prompt and the result file add their own framing.
inline std::ostream& write_item_label(std::ostream& out, const Item& item) {
  return out << " Q" << item.number << ": " << item.wording;
}

}  // namespace vesk42
