/*
 * Checks that a deferred value runs at most once, shares its result or failure among copies, and
 * detects when it needs itself. The list tests build on this: cells are computed as an iterator
 * reaches them, so endless lists can be read in part. Long chains are then released on an ordinary
 * stack, where one nested destructor call per link would run out of space.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "Core/List.hpp"
#include "Core/Text.hpp"
#include "Failure/Failure.hpp"
#include "TestSupport.hpp"

using namespace plix;

TEST(Lazy, ComputesOnceOnFirstUseAndCopiesShare) {
  int runs = 0;
  // The result depends on the run count, so a second computation would give 20 instead of 10.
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
  // The return type is spelled out because the body has no return statement and would otherwise be
  // deduced as void.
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
  // Captures self by reference, so when forced the closure reads the new deferred value, which is
  // itself. A capture by value would take the old 0 and simply give 1.
  self = defer([&] { return self.force() + 1; });
  EXPECT_THROW((void)self.force(), DependencyLoop);
}

TEST(Lazy, ImplicitFromAComputedValue) {
  Lazy<std::string> s = std::string("abc");
  EXPECT_TRUE(s.evaluated());
  EXPECT_EQ(*s, "abc");
}

// Counts the live objects of its type; a copy of one marked so throws.
struct Counted {
  static inline int alive = 0;
  bool throwsWhenCopied = false;
  explicit Counted(bool throws) : throwsWhenCopied(throws) { ++alive; }
  Counted(const Counted& o) : throwsWhenCopied(o.throwsWhenCopied) {
    // Throws before alive is raised, because no destructor runs for an object whose constructor
    // threw; the count stays balanced.
    if (o.throwsWhenCopied) throw std::runtime_error("copy failed");
    ++alive;
  }
  ~Counted() { --alive; }
};

TEST(Lazy, AComputedValueWhoseCopyFailsLeavesNothingToDestroy) {
  const Counted source(true);
  // Already includes source. Destroying the value that was never built would leave the count one
  // lower.
  const int before = Counted::alive;
  EXPECT_THROW(Lazy<Counted>{source}, std::runtime_error);
  EXPECT_EQ(Counted::alive, before) << "a value that was never built was destroyed";
}

TEST(List, EndlessListReadsCellByCell) {
  List<std::int64_t> nats = iterate<std::int64_t>([](std::int64_t n) { return n + 1; }, 0);
  auto at = cells(nats).begin();
  for (int i = 0; i < 5; ++i, ++at) {
    ASSERT_FALSE(at == std::default_sentinel);
    EXPECT_EQ(at->head.force(), i);
  }
}

TEST(List, IterateAppliesEachStepAtItsOwnCell) {
  int steps = 0;
  const auto next = [&steps](std::int64_t k) -> std::int64_t {
    ++steps;
    // The calls get k = 0, 1, 2, so the third one fails, and it belongs to the fourth cell.
    if (k == 2) testsupport::fail("third step");
    return k + 1;
  };
  auto at = cells(iterate<std::int64_t>(next, 0)).begin();
  EXPECT_EQ(at->head.force(), 0);
  EXPECT_EQ(steps, 0);
  for (std::int64_t k = 1; k <= 2; ++k) {
    ++at;
    EXPECT_EQ(at->head.force(), k);
    EXPECT_EQ(steps, k) << "one step per cell read, none ahead";
  }
  // Stepping onto the failing cell must not throw; only reading it below does.
  ++at;
  EXPECT_EQ(testsupport::failureOf([&] { (void)*at; }), "third step");
}

TEST(List, TenMillionCellsReadThenDroppedOnAnOrdinaryStack) {
  constexpr std::int64_t n = 10'000'000;
  // Held whole while read, then dropped at once.
  List<std::int64_t> xs = iterate<std::int64_t>([](std::int64_t k) { return k + 1; }, 0);
  std::int64_t sum = 0;
  auto at = cells(xs).begin();
  for (std::int64_t i = 0; i < n; ++i, ++at) sum += at->head.force();
  // Lets go of the iterator's cell, so that xs alone keeps the list alive when it is dropped.
  at = {};
  EXPECT_EQ(sum, n * (n - 1) / 2);
  testsupport::onOrdinaryStack([xs = std::move(xs)]() mutable { xs = List<std::int64_t>(); });
}

TEST(Lazy, MillionNestedStepsForcedThenDroppedOnAnOrdinaryStack) {
  // Forcing a chain this deep needs the deep stack; dropping it does not.
  Lazy<std::int64_t> v = 0;
  // Each closure copies the previous value, which makes a chain of a million links; capturing v by
  // reference would make it depend on itself.
  for (int i = 0; i < 1'000'000; ++i) v = defer([prev = v] { return prev.force() + 1; });
  EXPECT_EQ(v.force(), 1'000'000);
  // A second chain, never forced: each step still holds the one before.
  Lazy<std::int64_t> w = 0;
  for (int i = 0; i < 1'000'000; ++i) w = defer([prev = w] { return prev.force() + 1; });
  // Both chains are moved in, so assigning 0 inside releases their last owner on that stack.
  testsupport::onOrdinaryStack([v = std::move(v), w = std::move(w)]() mutable {
    v = 0;
    w = 0;
  });
}

TEST(List, TextRoundTripsUtf8) {
  // Covers characters of one, two, three and four bytes.
  EXPECT_EQ(toUtf8(text("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z")), "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z");
  EXPECT_EQ(toVector(text("ab")), (std::vector<Char>{U'a', U'b'}));
}
