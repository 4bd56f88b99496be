/*
 * Checks the pair and triple utilities along two lines: the values they produce and the operands
 * they read. Plain 64-bit integers cover the results, wraparound included. Named operands record
 * their operations in the shared opLog, which pins the order of calls, and a test that reads the
 * log clears it just before the call it measures. Sparse values and cells from
 * testsupport::failing cover laziness: forcing such a cell throws plix::Failure, so a passing
 * check shows that the operand stayed unread.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "Core/List.hpp"
#include "Core/Tuple.hpp"
#include "PlixUtil.hpp"
#include "TestSupport.hpp"

using namespace plix;
using namespace PlixUtil;
using I = std::int64_t;

namespace {

constexpr I minI = std::numeric_limits<I>::min();
constexpr I maxI = std::numeric_limits<I>::max();

// A named value whose operations write each call to a log, operands in order.
struct Named {
  I value;
  std::string name;
};
std::vector<std::string> opLog;
// The result's name is the parenthesised expression, so a later entry shows which earlier result
// it consumed: x1 - x2 logs "x1-x2" and yields "(x1-x2)", whose abs then logs "abs (x1-x2)".
Named logged(const Named& a, const char* op, const Named& b, I value) {
  opLog.push_back(a.name + op + b.name);
  return {value, "(" + a.name + op + b.name + ")"};
}
Named operator+(const Named& a, const Named& b) { return logged(a, "+", b, a.value + b.value); }
Named operator-(const Named& a, const Named& b) { return logged(a, "-", b, a.value - b.value); }
Named abs(const Named& a) {
  opLog.push_back("abs " + a.name);
  return {a.value < 0 ? -a.value : a.value, "|" + a.name + "|"};
}
bool operator<=(const Named& a, const Named& b) {
  // Called only for its log entry; the Named it returns, with its dummy value 0, is dropped.
  logged(a, "<=", b, 0);
  return a.value <= b.value;
}
bool operator==(const Named& a, const Named& b) {
  logged(a, "==", b, 0);
  return a.value == b.value;
}

Named n(I value, const char* name) { return {value, name}; }

// A value whose addition reads only its left operand and whose minimum gives
// its left operand unread: it shows which operands the utilities defer.
struct Sparse {
  I value;
};

}  // namespace

// The operands arrive as Lazy cells, so each operation decides what to force. These
// specializations have to precede the tests, since a use that instantiated the templates for
// Sparse earlier would make them ill-formed.
template <>
struct PlixUtil::Num<Sparse> {
  static Sparse add(const Lazy<Sparse>& a, const Lazy<Sparse>&) { return a.force(); }
  static Sparse subtract(const Lazy<Sparse>& a, const Lazy<Sparse>& b) { return {a->value - b->value}; }
  static Sparse abs(const Lazy<Sparse>& a) { return {a->value < 0 ? -a->value : a->value}; }
};
template <>
struct PlixUtil::Ord<Sparse> {
  static Sparse minimum(const Lazy<Sparse>& a, const Lazy<Sparse>&) { return a.force(); }
  // Fails as soon as it runs, so a clamp on Sparse succeeds only if its maximum is never demanded.
  static Sparse maximum(const Lazy<Sparse>&, const Lazy<Sparse>&) { testsupport::fail(); }
};

TEST(Manhattan, TableOfCases) {
  struct Case {
    Pair<I> p, q;
    I expected;
  };
  // The first row is |1 - 4| + |2 - (-2)| = 3 + 4 = 7.
  const std::vector<Case> cases = {
      {{1, 2}, {4, -2}, 7},       {{-1, -1}, {1, 1}, 4},
      {{3, 3}, {3, 3}, 0},        {{minI, 0}, {0, 0}, minI},  // abs of the smallest wraps to itself
      {{maxI, 0}, {-1, 0}, minI},                             // so does the difference
      {{maxI, maxI}, {0, 0}, -2},                             // and the sum
  };
  for (const Case& c : cases) EXPECT_EQ(manhattan(c.p, c.q), c.expected);
}

TEST(Manhattan, OperandOrderAndDeferredTerms) {
  opLog.clear();
  Named d = manhattan(Pair<Named>{n(1, "x1"), n(2, "y1")}, Pair<Named>{n(4, "x2"), n(-2, "y2")});
  EXPECT_EQ(d.value, 7);
  // The x term is finished before the y term starts, and the sum comes last with x on the left.
  EXPECT_EQ(opLog, (std::vector<std::string>{"x1-x2", "abs (x1-x2)", "y1-y2", "abs (y1-y2)", "|(x1-x2)|+|(y1-y2)|"}));
  // The addition decides what it reads: the y terms stay unread here.
  Sparse s = manhattan(Pair<Sparse>{Sparse{1}, testsupport::failing<Sparse>()},
                       Pair<Sparse>{Sparse{4}, testsupport::failing<Sparse>()});
  EXPECT_EQ(s.value, 3);
}

TEST(AddT, SumsComponentwiseEachDeferred) {
  Pair<I> sum = addT(Pair<I>{1, 2}, Pair<I>{10, 20});
  EXPECT_EQ(sum.first.force(), 11);
  EXPECT_EQ(sum.second.force(), 22);
  Pair<I> wrapped = addT(Pair<I>{maxI, minI}, Pair<I>{1, -1});
  EXPECT_EQ(wrapped.first.force(), minI);
  EXPECT_EQ(wrapped.second.force(), maxI);

  // The failing cell belongs to the second sum alone: the first is still 1 + 2 = 3, and the
  // failure surfaces only when the second is forced.
  Pair<I> partial = addT(Pair<I>{1, testsupport::failing<I>()}, Pair<I>{2, 3});
  EXPECT_EQ(partial.first.force(), 3);
  EXPECT_THROW((void)partial.second.force(), plix::Failure);

  opLog.clear();
  Pair<Named> named = addT(Pair<Named>{n(1, "a1"), n(2, "b1")}, Pair<Named>{n(3, "a2"), n(4, "b2")});
  // An empty log here shows that addT returned without adding anything. The components are then
  // forced in reverse, and the log follows the order of forcing, not the order in the pair.
  EXPECT_TRUE(opLog.empty());
  (void)named.second.force();
  (void)named.first.force();
  EXPECT_EQ(opLog, (std::vector<std::string>{"b1+b2", "a1+a2"}));
}

TEST(Clamp, TableOfCases) {
  struct Case {
    I lo, hi, x, expected;
  };
  // With the bounds reversed, hi wins whatever x is: for (10, 0) and x = 5, the maximum of 10 and
  // 5 is 10, and the minimum of 0 and 10 is 0.
  const std::vector<Case> cases = {
      {0, 10, 15, 10}, {0, 10, -5, 0}, {0, 10, 7, 7},  {0, 10, 0, 0},
      {0, 10, 10, 10}, {10, 0, 5, 0},  {10, 0, 20, 0}, {10, 0, -3, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(clamp(Pair<I>{c.lo, c.hi}, c.x), c.expected) << c.lo << " " << c.hi << " " << c.x;
}

TEST(Clamp, MaximumThenMinimumWithTheBoundsOnTheLeft) {
  struct Case {
    I x;
    std::vector<std::string> calls;
    std::string result;
  };
  // maximum(a, b) is b when a <= b, minimum(a, b) is a when a <= b: an x equal
  // to lo comes back itself, an x equal to hi gives hi.
  const std::vector<Case> cases = {
      {5, {"lo<=x", "hi<=x"}, "x"},    {0, {"lo<=x", "hi<=x"}, "x"},   {10, {"lo<=x", "hi<=x"}, "hi"},
      {-1, {"lo<=x", "hi<=lo"}, "lo"}, {11, {"lo<=x", "hi<=x"}, "hi"},
  };
  for (const Case& c : cases) {
    opLog.clear();
    // For x = -1, lo<=x is false, so the maximum is lo; hi<=lo is then false as well, so the
    // minimum is lo again.
    Named r = clamp(Pair<Named>{n(0, "lo"), n(10, "hi")}, n(c.x, "x"));
    EXPECT_EQ(opLog, c.calls) << c.x;
    // The name tells x from a bound of equal value, which comparing values could not do.
    EXPECT_EQ(r.name, c.result) << c.x;
  }
  // x reaches only the type's maximum, handed to the minimum deferred.
  EXPECT_EQ(clamp(Pair<Sparse>{Sparse{0}, Sparse{10}}, testsupport::failing<Sparse>()).value, 10);
}

TEST(In2In3, TestsInOrderWithXOnTheLeftAndStopsAtTheFirstTrue) {
  auto in2Of = [](I x, I a, I b) { return in2(n(x, "x"), Pair<Named>{n(a, "a"), n(b, "b")}); };
  auto in3Of = [](I x, I a, I b, I c) { return in3(n(x, "x"), Triple<Named>{n(a, "a"), n(b, "b"), n(c, "c")}); };
  // Each function returns true when the membership test gives the expected answer, so cases that
  // expect no match are negated. The strings beside it are the comparisons that may run, in order.
  const std::vector<std::pair<std::function<bool()>, std::vector<std::string>>> cases = {
      {[&] { return !in2Of(5, 1, 2); }, {"x==a", "x==b"}},
      {[&] { return in2Of(2, 1, 2); }, {"x==a", "x==b"}},
      {[&] { return in2Of(1, 1, 2); }, {"x==a"}},
      {[&] { return in3Of(3, 1, 2, 3); }, {"x==a", "x==b", "x==c"}},
      {[&] { return !in3Of(4, 1, 2, 3); }, {"x==a", "x==b", "x==c"}},
      {[&] { return in3Of(2, 1, 2, 3); }, {"x==a", "x==b"}},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    opLog.clear();
    EXPECT_TRUE(cases[i].first()) << i;
    EXPECT_EQ(opLog, cases[i].second) << i;
  }
  // 3 matches the first component, so the failing one after it is never compared; below, 2 matches
  // the second of three.
  EXPECT_TRUE(in2<I>(3, Pair<I>{3, testsupport::failing<I>()}));
  EXPECT_TRUE(in3<I>(2, Triple<I>{1, 2, testsupport::failing<I>()}));
}

TEST(AsList, TheComponentsThemselvesUnread) {
  EXPECT_EQ(toVector(asList2(Pair<I>{7, 8})), (std::vector<I>{7, 8}));
  EXPECT_EQ(toVector(asList3(Triple<I>{1, 2, 3})), (std::vector<I>{1, 2, 3}));
  Pair<I> p{testsupport::failing<I>(), 8};
  std::vector<Lazy<I>> elements = cellsOf(asList2(p));
  // Fatal on a mismatch, because the lines below index the vector.
  ASSERT_EQ(elements.size(), 2u);
  // The list holds the pair's own cell, not a new one wrapping it, and building the list has not
  // forced it.
  EXPECT_TRUE(elements[0].sameAs(p.first));
  EXPECT_EQ(elements[1].force(), 8);
  EXPECT_THROW((void)elements[0].force(), plix::Failure);
}

TEST(Impl, TruthTableAndUnreadSecondOperand) {
  struct Case {
    bool p, q, expected;
  };
  for (const Case& c :
       std::vector<Case>{{true, false, false}, {true, true, true}, {false, false, true}, {false, true, true}}) {
    EXPECT_EQ(impl(c.p, c.q), c.expected) << c.p << c.q;
  }
  // A false p settles the answer without q; a true p makes the answer depend on q, so the failure
  // comes through.
  EXPECT_TRUE(impl(false, testsupport::failing<bool>()));
  EXPECT_THROW(impl(true, testsupport::failing<bool>()), plix::Failure);
}

TEST(ApplyT, BothFunctionsOnOneDeferredValue) {
  using Fn = std::function<I(const I&)>;
  // Counts evaluations of x. It is still 0 after applyT returns and 1 after both results are
  // forced, so the two functions share one cell that keeps its value.
  int computed = 0;
  Lazy<I> x = Lazy<I>::deferred([&] {
    ++computed;
    return I{5};
  });
  Pair<I> r = applyT(Pair<Fn, Fn>{Fn([](I v) { return 2 * v; }), Fn([](I v) { return -v; })}, x);
  EXPECT_EQ(computed, 0);
  EXPECT_EQ(r.first.force(), 10);
  EXPECT_EQ(r.second.force(), -5);
  EXPECT_EQ(computed, 1);

  // Here the function cell itself fails when forced; in the next case the function is available
  // but its body fails. Either way the first component is unaffected.
  Pair<I> failingG = applyT(Pair<Fn, Fn>{Fn([](I v) { return 2 * v; }), testsupport::failing<Fn>()}, Lazy<I>(5));
  EXPECT_EQ(failingG.first.force(), 10);
  EXPECT_THROW((void)failingG.second.force(), plix::Failure);
  Pair<I> gFails =
      applyT(Pair<Fn, Fn>{Fn([](I v) { return 2 * v; }), Fn([](I) -> I { testsupport::fail(); })}, Lazy<I>(5));
  EXPECT_EQ(gFails.first.force(), 10);
  EXPECT_THROW((void)gFails.second.force(), plix::Failure);
}

TEST(MapT, EachComponentMappedAndDeferred) {
  Triple<I> t = mapT3([](I v) { return v + 1; }, Triple<I>{1, 2, 3});
  EXPECT_EQ(std::vector<I>({t.first.force(), t.second.force(), t.third.force()}), (std::vector<I>{2, 3, 4}));
  Pair<I> p = mapT([](I v) { return -v; }, Pair<I>{1, 2});
  EXPECT_EQ(std::vector<I>({p.first.force(), p.second.force()}), (std::vector<I>{-1, -2}));

  // The mapped type may differ from the source type, and the failing first component does not keep
  // the second from being shown.
  Pair<std::string> shown = mapT([](I v) { return std::to_string(v); }, Pair<I>{testsupport::failing<I>(), 4});
  EXPECT_EQ(shown.second.force(), "4");
  EXPECT_THROW((void)shown.first.force(), plix::Failure);
  Triple<I> partial = mapT3([](I v) { return v * 3; }, Triple<I>{1, testsupport::failing<I>(), 3});
  EXPECT_EQ(partial.third.force(), 9);
  EXPECT_THROW((void)partial.second.force(), plix::Failure);
}
