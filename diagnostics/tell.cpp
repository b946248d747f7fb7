// Telling a diagnostic: the dialogue first, then the program's name and the line, flushed.
#include "diagnostics/tell.hpp"

namespace vesk42 {

void tell(std::ostream& out, std::ostream& err, std::string_view line) {
  out.flush();
  err << "vesk42: " << line << std::endl;
}

}  // namespace vesk42
