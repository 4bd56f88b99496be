/*
 * Reads digits and characters as 64-bit integers by folding from the left: each step multiplies
 * the running value by the base and adds the next digit, so neither the length nor a power of the
 * base is needed.
 */
#include "PlixUtil/Numbers.hpp"

#include "Core/Wrapping.hpp"
#include "Failure/Failure.hpp"

namespace PlixUtil {

namespace {

std::int64_t toBin(plix::Char c) {
  switch (c) {
    case U'0': return 0;
    case U'1': return 1;
    default: plix::raisePattern("src\\PlixUtil:(36,5)-(37,17)|function toBin");
  }
}

}  // namespace

std::int64_t unDigits(plix::List<std::int64_t> digits) {
  std::int64_t r = 0;
  for (const plix::Lazy<std::int64_t>& d : plix::cellsOf(std::move(digits)))
    r = plix::wrappingAdd(plix::wrappingMultiply(r, std::int64_t{10}), d.force());
  return r;
}

std::int64_t readBin(plix::Text text) {
  std::int64_t r = 0;
  // Doubling by r + r shifts in one binary digit: "101" takes r through 1, 2 and 5.
  for (const plix::Lazy<plix::Char>& c : plix::cellsOf(std::move(text)))
    r = plix::wrappingAdd(plix::wrappingAdd(r, r), toBin(c.force()));
  return r;
}

std::int64_t readChar(plix::Char c) { return static_cast<std::int64_t>(c) - 48; }

}  // namespace PlixUtil
