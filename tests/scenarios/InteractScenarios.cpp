// Scenarios of the file-to-console runner; each reads "input.txt" in the
// working directory.
#include "Platform/Platform.hpp"
#include "PlixUtil/Interact.hpp"
#include "Scenarios.hpp"

namespace {

using plix::Cell;
using plix::Char;
using plix::Text;

// The characters before the first line end, read no further than that.
Text upToLineEnd(Text t) {
  return Text::deferredCell([t]() -> Cell<Char> {
    const Cell<Char>& c = t.force();
    if (!c || c->head.force() == U'\n') return std::nullopt;
    return plix::Cons<Char>{c->head, upToLineEnd(c->tail)};
  });
}

}  // namespace

SCENARIO("interactF-identity") {
  PlixUtil::interactF("input.txt", [](Text t) { return t; });
}

SCENARIO("interactF-upToLineEnd") { PlixUtil::interactF("input.txt", upToLineEnd); }

SCENARIO("interactF-ignore") {
  PlixUtil::interactF("input.txt", [](Text) { return plix::text("ignored \xe2\x98\x83"); });
}

// Notes on standard output that the function has been applied.
SCENARIO("interactF-marked") {
  PlixUtil::interactF("input.txt", [](Text t) {
    plix::platform::writeStdout("[applied]");
    return t;
  });
}
