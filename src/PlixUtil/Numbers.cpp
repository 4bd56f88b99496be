#include "PlixUtil/Numbers.hpp"

#include "Failure.hpp"

namespace PlixUtil {

namespace {

// Wrapping machine-integer arithmetic, done on unsigned values.
std::uint64_t wrap(std::int64_t x) { return static_cast<std::uint64_t>(x); }
std::int64_t unwrap(std::uint64_t x) { return static_cast<std::int64_t>(x); }

std::uint64_t toBin(plix::Char c) {
  switch (c) {
    case U'0': return 0;
    case U'1': return 1;
    default: plix::raisePattern("src\\PlixUtil:(36,5)-(37,17)|function toBin");
  }
}

}  // namespace

std::int64_t unDigits(plix::List<std::int64_t> digits) {
  std::uint64_t r = 0;
  for (const plix::Lazy<std::int64_t>& d : plix::cellsOf(std::move(digits))) r = r * 10 + wrap(d.force());
  return unwrap(r);
}

std::int64_t readBin(plix::Text text) {
  std::uint64_t r = 0;
  for (const plix::Lazy<plix::Char>& c : plix::cellsOf(std::move(text))) r = (r << 1) | toBin(c.force());
  return unwrap(r);
}

std::int64_t readChar(plix::Char c) { return static_cast<std::int64_t>(c) - 48; }

}  // namespace PlixUtil
