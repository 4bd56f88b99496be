// The test-only scenario program: `scenarios NAME` runs the entry action
// registered as NAME under the top-level run, as the real program runs its
// entry. A missing or unknown name is a usage error (status 64).
#include <cstdio>

#include "Main/TopLevel.hpp"
#include "Scenarios.hpp"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: scenarios NAME\n", stderr);
    return 64;
  }
  const auto found = scenarios::registry().find(argv[1]);
  if (found == scenarios::registry().end()) {
    std::fprintf(stderr, "scenarios: no scenario named '%s'\n", argv[1]);
    return 64;
  }
  plix::topLevelRun(found->second);
}
