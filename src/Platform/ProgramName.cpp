#include "Platform/ProgramName.hpp"

namespace plix::platform {

std::string programNameFromWord(std::string_view word) {
  // Scans from the last character down to the second one.
  for (std::size_t i = word.size(); i > 1; --i) {
    const char c = word[i - 1];
    if (c == '/' || c == '\\') return std::string(word.substr(i));
  }
  return std::string(word);
}

}  // namespace plix::platform
