/*
 * Raises the failures of the list selectors from ordinary functions, so the header's templates
 * share one definition of each message for every element type.
 */
#include "PlixUtil/Selectors.hpp"

namespace PlixUtil::detail {

void first2Failure() { plix::raisePattern("src\\PlixUtil:40:1-27|function first2"); }

void first3Failure() { plix::raisePattern("src\\PlixUtil:43:1-34|function first3"); }

void middleFailure() {
  plix::raise(plix::ErrorCall{
      "called PlixUtil.middle on empty list.",
      {plix::CallSite{"error", "Plix22-0.1.0.0-9qJntPG1QJFLB8WCjWGsJC", "PlixUtil", "src\\PlixUtil", 23, 13, 23, 18}}});
}

}  // namespace PlixUtil::detail
