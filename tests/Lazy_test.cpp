/*
 * Pins down how deferred values and the lists built from them behave. Small cases count the runs
 * of a computation to show that its value or failure is kept after the first force. Large cases
 * build chains of a million steps or ten million cells, where forcing or dropping with one stack
 * frame per link could exhaust the stack.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "Failure/Failure.hpp"
#include "Core/List.hpp"
#include "Core/Text.hpp"

using namespace plix;

TEST(Lazy, ComputesOnceOnFirstUseAndCopiesShare) {
  int runs = 0;
  // A second run would return 20, so 10 from both handles shows that they share one result.
  Lazy<int> x = defer([&] { return ++runs * 10; });
  Lazy<int> copy = x;
  EXPECT_EQ(runs, 0);
  EXPECT_FALSE(copy.evaluated());
  EXPECT_EQ(copy.force(), 10);
  EXPECT_EQ(x.force(), 10);
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(x.evaluated());
}

TEST(Lazy, KeepsItsFailureAndRaisesItAtEveryUse) {
  int runs = 0;
  Lazy<int> x = defer([&]() -> int {
    ++runs;
    raiseList(ListError::headOfEmpty);
  });
  for (int i = 0; i < 3; ++i) {
    try {
      (void)x.force();
      FAIL();
    } catch (const Failure& f) {
      EXPECT_EQ(failureText(f), "Prelude.head: empty list");
    }
  }
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(x.failed());
}

TEST(Lazy, ValueThatNeedsItselfIsALoopNotAHang) {
  Lazy<int> self = 0;
  // Captured by reference, self is the deferred value by the time it is forced; a captured copy
  // would hold the earlier 0 and give 1.
  self = defer([&] { return self.force() + 1; });
  EXPECT_THROW((void)self.force(), DependencyLoop);
}

TEST(Lazy, ImplicitFromAComputedValue) {
  Lazy<std::string> s = std::string("abc");
  EXPECT_TRUE(s.evaluated());
  EXPECT_EQ(*s, "abc");
}

TEST(List, EndlessListReadsCellByCell) {
  List<std::int64_t> nats = iterate<std::int64_t>([](std::int64_t n) { return n + 1; }, 0);
  List<std::int64_t> cur = nats;
  for (int i = 0; i < 5; ++i) {
    const auto& c = cur.force();
    ASSERT_TRUE(c);
    EXPECT_EQ(c->head.force(), i);
    List<std::int64_t> rest = c->tail;
    cur = rest;
  }
}

TEST(List, TenMillionCellsReadAndDropped) {
  constexpr std::int64_t n = 10'000'000;
  // Held whole while read, then dropped at once.
  List<std::int64_t> xs = iterate<std::int64_t>([](std::int64_t k) { return k + 1; }, 0);
  List<std::int64_t> cur = xs;
  std::int64_t sum = 0;
  for (std::int64_t i = 0; i < n; ++i) {
    const auto& c = cur.force();
    sum += c->head.force();
    // c refers into what cur holds, so the tail is taken out before cur is overwritten.
    List<std::int64_t> rest = c->tail;
    cur = std::move(rest);
  }
  EXPECT_EQ(sum, n * (n - 1) / 2);
  xs = List<std::int64_t>();
  cur = List<std::int64_t>();
}

TEST(Lazy, MillionNestedStepsForceAndDrop) {
  Lazy<std::int64_t> v = 0;
  // The capture copies the previous value, so each step holds the one before it; a reference would
  // make v need itself.
  for (int i = 0; i < 1'000'000; ++i) v = defer([prev = v] { return prev.force() + 1; });
  Lazy<std::int64_t> unforced = v;
  EXPECT_EQ(v.force(), 1'000'000);
  // A second chain, dropped without ever being forced.
  Lazy<std::int64_t> w = 0;
  for (int i = 0; i < 1'000'000; ++i) w = defer([prev = w] { return prev.force() + 1; });
}

TEST(List, TextRoundTripsUtf8) {
  EXPECT_EQ(toUtf8(text("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z")), "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z");
  EXPECT_EQ(toVector(text("ab")), (std::vector<Char>{U'a', U'b'}));
}
