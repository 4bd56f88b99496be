// The text form of a monkey.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Day11Support.hpp"
#include "Failure/Failure.hpp"
#include "TestSupport.hpp"

using namespace day11test;
using plix::Lazy;
using plix::List;
using testsupport::failing;
using testsupport::failureOf;

namespace {

// The first `n` characters of a text (fewer if it ends).
std::string prefix(plix::Text t, std::size_t n) {
  std::string out;
  auto at = plix::cells(std::move(t)).begin();
  // The count is tested before the iterator, so after n characters the next cell is not examined.
  // The tests below rely on this to show exactly which character triggers a failure.
  for (std::size_t i = 0; i < n && at != std::default_sentinel; ++i, ++at) plix::appendUtf8(out, at->head.force());
  return out;
}

// The operation and the receiver test fail when forced, so a text that read either of them would
// raise "op" or "t" instead of matching.
Monkey holding(std::vector<Lazy<Worry>> xs, Lazy<std::int64_t> count) {
  return Monkey{plix::fromLazies(std::move(xs)), failing<Operation<Worry>>("op"), failing<ReceiverTest<Worry>>("t"),
                std::move(count)};
}

}  // namespace

TEST(Day11Text, MonkeyText) {
  struct Row {
    Monkey m;
    std::string text;
  };
  // The form is the levels in brackets, then @ and the count. Levels go beyond 64 bits: 2^70 and
  // -2^64 must print in full, and the count must print down to the smallest 64-bit value.
  const std::vector<Row> rows = {
      {holding({}, 0), "[]@0"},
      {startingMonkey(0), "[54,53]@0"},
      {startingMonkey(5), "[57]@0"},
      {holding({Worry(-5), Worry(3)}, -2), "[-5,3]@-2"},
      {holding({pow2(70)}, 0), "[1180591620717411303424]@0"},
      {holding({Worry(0) + Worry(-1) * pow2(64)}, minInt), "[-18446744073709551616]@-9223372036854775808"},
  };
  for (const Row& r : rows) EXPECT_EQ(plix::toUtf8(monkeyText(r.m)), r.text);
  // The first argument fails when forced, so this passes only if it is left unread.
  EXPECT_EQ(plix::toUtf8(monkeyTextBefore(failing<std::int64_t>("level"), startingMonkey(0), plix::text("xyz"))),
            "[54,53]@0xyz");
}

TEST(Day11Text, ReadsOnlyAsFarAsTheTextReaches) {
  const Monkey badCount = holding({Worry(1), Worry(22)}, failing<std::int64_t>("count"));
  EXPECT_EQ(prefix(monkeyText(badCount), 1), "[");
  // "[1,22]@" is exactly seven characters, so the eighth is the first that needs the count.
  EXPECT_EQ(prefix(monkeyText(badCount), 7), "[1,22]@");
  EXPECT_EQ(failureOf([&] { (void)prefix(monkeyText(badCount), 8); }), "count");

  // A failing level surfaces when the text reaches it; the record is read
  // only for the first character.
  const Monkey badLevel = holding({Worry(7), failing<Worry>("level")}, 0);
  EXPECT_EQ(prefix(monkeyText(badLevel), 3), "[7,");
  EXPECT_EQ(failureOf([&] { (void)prefix(monkeyText(badLevel), 4); }), "level");
  const Lazy<Monkey> badRecord = failing<Monkey>("record");
  // Making the text must not read the record yet; a failure here would escape, since only the
  // force below is guarded.
  const plix::Text t = monkeyText(badRecord);
  EXPECT_EQ(failureOf([&] { (void)t.force(); }), "record");

  // rest is read only after the monkey's text.
  const plix::Text rest = plix::Text::deferred([]() -> plix::Text { plix::raise(plix::ErrorCall{"rest", {}}); });
  // "[57]@0" is six characters long, so the seventh is the first to come from rest.
  EXPECT_EQ(prefix(monkeyTextBefore(0, startingMonkey(5), rest), 6), "[57]@0");
  EXPECT_EQ(failureOf([&] { (void)prefix(monkeyTextBefore(0, startingMonkey(5), rest), 7); }), "rest");
}

// The second argument is the text that follows the closing bracket, so an empty troop before "!"
// gives "[]!".
TEST(Day11Text, MonkeyListText) {
  EXPECT_EQ(plix::toUtf8(monkeyListText(Troop(), plix::text(""))), "[]");
  EXPECT_EQ(plix::toUtf8(monkeyListText(Troop(), plix::text("!"))), "[]!");
  EXPECT_EQ(plix::toUtf8(monkeyListText(initialMonkeys(), plix::text(""))),
            "[[54,53]@0,[95,88,75,81,91,67,65,84]@0,[76,81,50,93,96,81,83]@0,[83,85,85,63]@0,[85,52,64]@0,[57]@0,[60,"
            "95,76,66,91]@0,[65,84,76,72,79,65]@0]");
  // A failing troop cell surfaces when the text reaches it.
  const Troop broken =
      Troop::cons(startingMonkey(5), Troop::deferred([]() -> Troop { plix::raiseList(plix::ListError::tailOfEmpty); }));
  // The seven characters "[[57]@0" need only the first monkey. The eighth is either a comma or the
  // closing bracket, and choosing between them requires the next troop cell, which fails.
  EXPECT_EQ(prefix(monkeyListText(broken, plix::Text()), 7), "[[57]@0");
  EXPECT_EQ(failureOf([&] { (void)prefix(monkeyListText(broken, plix::Text()), 8); }), "Prelude.tail: empty list");
}
