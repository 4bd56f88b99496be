// Scenarios that only Windows tests use: what the characters of a file's
// text are, whatever the code page makes of its bytes.
#include <cstdio>
#include <string>

#include "../Scenarios.hpp"
#include "Core/Text.hpp"
#include "PlixUtil/Interact.hpp"

// Each character of "input.txt" as "U+XXXX ", in ASCII.
SCENARIO("interactF-codePoints") {
  PlixUtil::interactF("input.txt", [](plix::Text t) {
    std::string out;
    for (const plix::Cons<plix::Char>& c : plix::cells(std::move(t))) {
      char code[16];
      std::snprintf(code, sizeof code, "U+%04X ", static_cast<unsigned>(c.head.force()));
      out += code;
    }
    return plix::text(out);
  });
}
