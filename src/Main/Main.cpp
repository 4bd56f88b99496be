// The program: the 10,000-round answer under the top-level run.
#include "Days/Day11.hpp"
#include "Main/TopLevel.hpp"

int main() {
  plix::topLevelRun([] { Days::Day11::runB(); });
}
