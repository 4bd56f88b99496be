// The program name of failure reports, from the first word of the command
// line: everything after its last '/' or '\', the first character never
// taken as a separator, nothing else removed (an extension stays).
#pragma once

#include <string>
#include <string_view>

namespace plix::platform {

std::string programNameFromWord(std::string_view firstWord);

}  // namespace plix::platform
