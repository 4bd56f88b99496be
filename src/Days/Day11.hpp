// The monkey simulation: the troop, turns and rounds, the round driver, the
// answers and the text form of a monkey.
//
// Everything here is written once over the representation of a worry level
// `W`: the exact `Worry` of the simulation as defined, and `Residue`, worry
// levels kept modulo the product of the troop's divisors, on which the
// 10,000-round answer runs. Every operation is an addition or a
// multiplication and every receiver test is divisibility by one of those
// divisors, so the residues pick exactly the receivers the exact levels pick.
#pragma once

#include <algorithm>
#include <concepts>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "Days/Worry.hpp"
#include "Failure.hpp"
#include "Lazy.hpp"
#include "PlixUtil/Selectors.hpp"

namespace Days::Day11 {

// ---------------------------------------------------------------------------
// The record and the troop.

enum class OpKind { add, multiply, square };

// A monkey's operation: a function value from worry level to worry level.
// Besides any function it can hold one of the starting troop's forms (x + k,
// x * k, x * x), which the rounds then compute inline.
template <class W>
class Operation {
 public:
  using Arith = typename ArithmeticFor<W>::type;

  template <class F>
    requires(!std::same_as<std::decay_t<F>, Operation> && std::is_invocable_r_v<W, F&, const W&>)
  Operation(F f) : general_(std::move(f)) {}

  // x + k, x * k (x the left operand) or x * x in the arithmetic `arith`.
  static Operation of(OpKind kind, W k, Arith arith) { return Operation(kind, std::move(k), std::move(arith)); }

  W operator()(const W& x) const {
    return visit([&](const auto& f) { return f(x); });
  }

  // Calls `v` with a plain callable for this operation's form.
  template <class V>
  decltype(auto) visit(V&& v) const {
    if (form_) {
      switch (*form_) {
        // The constants are copied into the callables, so a loop over them
        // keeps them in registers.
        case OpKind::add: return v([k = k_, arith = arith_](const W& x) { return arith.add(x, k); });
        case OpKind::multiply: return v([k = k_, arith = arith_](const W& x) { return arith.multiply(x, k); });
        case OpKind::square: break;
      }
      return v([arith = arith_](const W& x) { return arith.multiply(x, x); });
    }
    return v(general_);
  }

 private:
  Operation(OpKind kind, W k, Arith arith) : form_(kind), k_(std::move(k)), arith_(std::move(arith)) {}

  std::optional<OpKind> form_;  // none: `general_`
  W k_{};
  Arith arith_{};
  std::function<W(const W&)> general_;
};

// A monkey's receiver test: a function value from worry level to the
// position of the receiving monkey. Besides any function it can hold the
// starting troop's form (divisible by d: one receiver, else the other),
// which the rounds then compute inline.
template <class W>
class ReceiverTest {
 public:
  using Arith = typename ArithmeticFor<W>::type;

  template <class F>
    requires(!std::same_as<std::decay_t<F>, ReceiverTest> && std::is_invocable_r_v<std::int64_t, F&, const W&>)
  ReceiverTest(F f) : general_(std::move(f)) {}

  // `ifDivisible` for the multiples of `divisor` (positive), else `ifNotDivisible`.
  static ReceiverTest divisibility(std::int64_t divisor, std::int64_t ifDivisible, std::int64_t ifNotDivisible) {
    if (divisor <= 0) throw std::invalid_argument("a receiver test's divisor must be positive");
    return ReceiverTest(divisor, ifDivisible, ifNotDivisible);
  }

  std::int64_t operator()(const W& w) const {
    return visit([&](const auto& f) { return f(w); });
  }

  template <class V>
  decltype(auto) visit(V&& v) const {
    if (divisor_ > 0)
      return v([d = divisor_, yes = ifDivisible_, no = ifNotDivisible_](const W& w) {
        return Arith::divisible(w, d) ? yes : no;
      });
    return v(general_);
  }

 private:
  ReceiverTest(std::int64_t d, std::int64_t yes, std::int64_t no) : divisor_(d), ifDivisible_(yes), ifNotDivisible_(no) {}

  std::int64_t divisor_ = 0;  // 0: `general_`
  std::int64_t ifDivisible_ = 0;
  std::int64_t ifNotDivisible_ = 0;
  std::function<std::int64_t(const W&)> general_;
};

// A monkey: four deferred fields, none computed when the record is built.
template <class W>
struct MonkeyOf {
  plix::List<W> items;  // head handled first
  plix::Lazy<Operation<W>> op;
  plix::Lazy<ReceiverTest<W>> target;
  plix::Lazy<std::int64_t> insp;  // items handled so far
};
using Monkey = MonkeyOf<Worry>;

// Monkeys are known only by their position in the troop, from 0.
template <class W>
using TroopOf = plix::List<MonkeyOf<W>>;
using Troop = TroopOf<Worry>;

// (receiver position, new worry level)
template <class W>
using ThrowOf = plix::Pair<std::int64_t, W>;
using Throw = ThrowOf<Worry>;

// Accessors: the record first, then the field; `items` as far as telling
// whether the list is empty, `insp` to the complete count.
template <class W>
plix::List<W> items(const MonkeyOf<W>& m) {
  (void)m.items.force();
  return m.items;
}
template <class W>
const Operation<W>& op(const MonkeyOf<W>& m) {
  return m.op.force();
}
template <class W>
const ReceiverTest<W>& target(const MonkeyOf<W>& m) {
  return m.target.force();
}
template <class W>
std::int64_t insp(const MonkeyOf<W>& m) {
  return m.insp.force();
}
template <class W>
plix::List<W> items(const plix::Lazy<MonkeyOf<W>>& m) {
  return items(m.force());
}
template <class W>
const Operation<W>& op(const plix::Lazy<MonkeyOf<W>>& m) {
  return op(m.force());
}
template <class W>
const ReceiverTest<W>& target(const plix::Lazy<MonkeyOf<W>>& m) {
  return target(m.force());
}
template <class W>
std::int64_t insp(const plix::Lazy<MonkeyOf<W>>& m) {
  return insp(m.force());
}

// ---------------------------------------------------------------------------
// The starting troop, as data from which troops over any worry
// representation are built.

struct MonkeyRow {
  std::vector<std::int64_t> items;
  OpKind kind;
  std::int64_t constant;  // the k of x + k or x * k; unused for the square
  std::int64_t divisor;   // positive
  std::int64_t ifDivisible;
  std::int64_t ifNotDivisible;
};

extern const std::vector<MonkeyRow> startingTable;

// The product of the table's divisors: residues modulo it keep every
// receiver test of the table.
std::uint64_t divisorProduct(const std::vector<MonkeyRow>& table);

// The troop of `table` over the worry representation of `arith` (lift, add,
// multiply, divisible); every count is 0.
template <class Arith>
auto troopFromTable(const std::vector<MonkeyRow>& table, Arith arith) {
  using W = decltype(arith.lift(0));
  std::vector<MonkeyOf<W>> troop;
  for (const MonkeyRow& row : table) {
    std::vector<W> levels;
    for (std::int64_t x : row.items) levels.push_back(arith.lift(x));
    Operation<W> op = Operation<W>::of(row.kind, arith.lift(row.constant), arith);
    ReceiverTest<W> target = ReceiverTest<W>::divisibility(row.divisor, row.ifDivisible, row.ifNotDivisible);
    troop.push_back(MonkeyOf<W>{plix::fromVector(std::move(levels)), std::move(op), std::move(target), std::int64_t{0}});
  }
  return plix::fromVector(std::move(troop));
}

// The starting troop of eight monkeys on exact worry levels.
extern const Troop initialMonkeys;

// ---------------------------------------------------------------------------
// Turn and round.

namespace detail {

inline std::int64_t wrappingAdd(std::int64_t a, std::uint64_t b) {
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) + b);
}

// `insp` raised by `n`, still deferred if it was.
inline plix::Lazy<std::int64_t> raisedBy(const plix::Lazy<std::int64_t>& insp, std::uint64_t n) {
  if (n == 0) return insp;
  if (insp.evaluated()) return wrappingAdd(insp.force(), n);
  return plix::defer([insp, n] { return wrappingAdd(insp.force(), n); });
}

// The list failure of a position outside a list.
[[noreturn]] inline void raiseOutside(std::int64_t position) {
  plix::raiseList(position < 0 ? plix::ListError::negativeIndex : plix::ListError::indexTooLarge);
}

template <class W>
plix::List<ThrowOf<W>> throwsOf(plix::List<W> xs, plix::Lazy<Operation<W>> op, plix::Lazy<ReceiverTest<W>> target) {
  return plix::List<ThrowOf<W>>::deferredCell(
      [xs = std::move(xs), op = std::move(op), target = std::move(target)]() -> plix::Cell<ThrowOf<W>> {
        const plix::Cell<W>& c = xs.force();
        if (!c) return std::nullopt;
        plix::Lazy<W> w = plix::defer([op, x = c->head] { return op.force()(x.force()); });
        plix::Lazy<std::int64_t> r = plix::defer([target, w] { return target.force()(w.force()); });
        return plix::Cons<ThrowOf<W>>{ThrowOf<W>{std::move(r), std::move(w)}, throwsOf(c->tail, op, target)};
      });
}

// The monkey at `position`, if there is one.
template <class W>
std::optional<MonkeyOf<W>> monkeyAt(TroopOf<W> troop, std::int64_t position) {
  if (position < 0) return std::nullopt;
  for (std::int64_t i = 0;; ++i) {
    const plix::Cell<MonkeyOf<W>>& c = troop.force();
    if (!c) return std::nullopt;
    if (i == position) return c->head.force();
    plix::List<MonkeyOf<W>> rest = c->tail;
    troop = std::move(rest);
  }
}

// The troop with the monkey at `position` replaced by `change(monkey)`;
// cells after it are shared. Gives nothing when no monkey is there.
template <class W, class Change>
std::optional<TroopOf<W>> replacedAt(const TroopOf<W>& troop, std::int64_t position, Change change) {
  if (position < 0) return std::nullopt;
  std::vector<plix::Lazy<MonkeyOf<W>>> before;
  plix::List<MonkeyOf<W>> cur = troop;
  for (std::int64_t i = 0;; ++i) {
    const plix::Cell<MonkeyOf<W>>& c = cur.force();
    if (!c) return std::nullopt;
    if (i == position) {
      TroopOf<W> out = TroopOf<W>::cons(change(c->head.force()), c->tail);
      for (auto it = before.rbegin(); it != before.rend(); ++it) out = TroopOf<W>::cons(*it, std::move(out));
      return out;
    }
    before.push_back(c->head);
    plix::List<MonkeyOf<W>> rest = c->tail;
    cur = std::move(rest);
  }
}

// The troop held as flat, mutable arrays for the turns of one or more rounds;
// private to a call, read from a troop and given back as a new one.
template <class W>
class WorkingTroop {
 public:
  explicit WorkingTroop(const TroopOf<W>& troop) {
    for (const plix::Lazy<MonkeyOf<W>>& m : plix::cellsOf(troop)) monkeys_.push_back(Working{m.force(), {}, false, 0});
  }

  std::size_t size() const { return monkeys_.size(); }

  void round() {
    for (std::size_t i = 0; i < monkeys_.size(); ++i) turn(i);
  }

  TroopOf<W> troop() const {
    std::vector<MonkeyOf<W>> out;
    out.reserve(monkeys_.size());
    for (const Working& m : monkeys_) {
      plix::List<W> xs = m.loaded             ? plix::fromVector(m.items)
                         : m.items.empty()    ? m.record.items
                                              : plix::append(m.record.items, plix::fromVector(m.items));
      out.push_back(MonkeyOf<W>{std::move(xs), m.record.op, m.record.target, raisedBy(m.record.insp, m.handled)});
    }
    return plix::fromVector(std::move(out));
  }

 private:
  struct Working {
    MonkeyOf<W> record;  // op, target and the starting insp and items
    std::vector<W> items;  // all items once loaded; before that, those received
    bool loaded = false;
    std::uint64_t handled = 0;
  };

  // The record's own items are read at the monkey's first turn.
  static void load(Working& m) {
    std::vector<W> all = plix::toVector(m.record.items);
    all.insert(all.end(), m.items.begin(), m.items.end());
    m.items = std::move(all);
    m.loaded = true;
  }

  void turn(std::size_t i) {
    Working& m = monkeys_[i];
    if (!m.loaded) load(m);
    if (m.items.empty()) return;
    const Operation<W>& op = m.record.op.force();
    const ReceiverTest<W>& target = m.record.target.force();
    // The thrower is emptied and counted before its throws go out, so a
    // level it throws to itself waits for its next turn.
    handling_.clear();
    std::swap(handling_, m.items);
    m.handled += handling_.size();
    throws_.clear();
    op.visit([&](const auto& f) {
      target.visit([&](const auto& t) {
        for (const W& x : handling_) {
          W w = f(x);
          const std::int64_t r = t(w);
          throws_.emplace_back(r, std::move(w));
        }
      });
    });
    // The last throw first, as in the turn built of single insertions.
    for (auto it = throws_.rbegin(); it != throws_.rend(); ++it) {
      if (it->first < 0 || static_cast<std::uint64_t>(it->first) >= monkeys_.size()) raiseOutside(it->first);
      monkeys_[static_cast<std::size_t>(it->first)].items.push_back(std::move(it->second));
    }
  }

  std::vector<Working> monkeys_;
  std::vector<W> handling_;
  std::vector<std::pair<std::int64_t, W>> throws_;
};

}  // namespace detail

// The throws of a monkey, one per item in list order: w = op(x) once, then
// (target(w), w). Made cell by cell as read; `insp` is not read.
template <class W>
plix::List<ThrowOf<W>> handleItems(const MonkeyOf<W>& m) {
  return detail::throwsOf(m.items, m.op, m.target);
}

// The troop with the throw's worry level appended to its receiver's items.
// A receiver outside the troop raises "Prelude.!!: negative index" or
// "Prelude.!!: index too large"; no level is dropped silently.
template <class W>
TroopOf<W> addItem(const ThrowOf<W>& t, const TroopOf<W>& troop) {
  const std::int64_t r = t.first.force();
  std::optional<TroopOf<W>> out = detail::replacedAt(troop, r, [&](const MonkeyOf<W>& m) {
    return MonkeyOf<W>{plix::append(m.items, plix::List<W>::cons(t.second, plix::List<W>())), m.op, m.target, m.insp};
  });
  if (!out) detail::raiseOutside(r);
  return *std::move(out);
}

// The troop with the monkey at `i` emptied and its count raised by the number
// of items it held (wrapping). A position outside the troop changes nothing.
template <class W>
TroopOf<W> clearMonkey(std::int64_t i, const TroopOf<W>& troop) {
  std::optional<TroopOf<W>> out = detail::replacedAt(troop, i, [](const MonkeyOf<W>& m) {
    return MonkeyOf<W>{plix::List<W>(), m.op, m.target, detail::raisedBy(m.insp, plix::length(m.items))};
  });
  return out ? *std::move(out) : troop;
}

// The turn of the monkey at `i`: its throws are computed from the troop as
// given, the thrower is cleared, then the throws are inserted, the last one
// first. A position outside the troop raises the list failure.
template <class W>
TroopOf<W> monkeyCycle(const TroopOf<W>& troop, std::int64_t i) {
  const std::optional<MonkeyOf<W>> thrower = detail::monkeyAt(troop, i);
  if (!thrower) detail::raiseOutside(i);
  std::vector<plix::Lazy<ThrowOf<W>>> throws = plix::cellsOf(handleItems(*thrower));
  for (const auto& t : throws) (void)t.force().first.force();  // op and target in item order
  TroopOf<W> out = clearMonkey(i, troop);
  for (auto it = throws.rbegin(); it != throws.rend(); ++it) out = addItem(it->force(), out);
  return out;
}

// One round: every position 0 .. n-1 takes its turn, in ascending order, each
// on the troop the previous turn left. Runs on a private flat working copy;
// the troop given back is the one the turns give.
struct MonkeyRound {
  template <class W>
  TroopOf<W> operator()(const TroopOf<W>& troop) const {
    return repeated(1, troop);
  }
  // `count` rounds in one working copy, with a safe point before each.
  template <class W>
  TroopOf<W> repeated(std::int64_t count, const TroopOf<W>& troop) const {
    detail::WorkingTroop<W> work(troop);
    if (work.size() == 0) return troop;
    for (std::int64_t n = 0; n < count; ++n) {
      plix::safePoint();
      work.round();
    }
    return work.troop();
  }
};
inline constexpr MonkeyRound monkeyRound{};

namespace detail {
[[noreturn]] void raiseNegativeCount(std::int64_t count);
}

// The apply-n-times driver: `f` applied `count` times in succession (0: the
// identity). A step that knows how to repeat itself (`f.repeated(count, x)`)
// is asked to. A negative count raises an error when the function is applied.
template <class F>
class ApplyTimes {
 public:
  ApplyTimes(std::int64_t count, F f) : count_(count), f_(std::move(f)) {}

  template <class T>
  T operator()(T x) const {
    if (count_ < 0) detail::raiseNegativeCount(count_);
    if (count_ == 0) return x;
    if constexpr (requires { f_.repeated(count_, x); }) {
      return f_.repeated(count_, x);
    } else {
      for (std::int64_t n = 0; n < count_; ++n) {
        plix::safePoint();
        T next = f_(std::move(x));
        x = std::move(next);
      }
      return x;
    }
  }

 private:
  std::int64_t count_;
  F f_;
};

template <class F>
ApplyTimes<F> applyTimes(std::int64_t count, F f) {
  return ApplyTimes<F>(count, std::move(f));
}

// `monkeyRound` applied `n` times.
inline ApplyTimes<MonkeyRound> runRounds(std::int64_t n) { return applyTimes(n, monkeyRound); }

// ---------------------------------------------------------------------------
// Answers and entry.

// The product (wrapping) of the two largest inspection counts of a troop.
template <class W>
std::int64_t monkeyBusiness(const TroopOf<W>& troop) {
  std::vector<std::int64_t> counts;
  for (const plix::Lazy<MonkeyOf<W>>& m : plix::cellsOf(troop)) counts.push_back(insp(m));
  std::sort(counts.begin(), counts.end());
  std::reverse(counts.begin(), counts.end());
  const plix::Pair<std::int64_t> top = PlixUtil::first2(plix::fromVector(std::move(counts)));
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(top.first.force()) *
                                   static_cast<std::uint64_t>(top.second.force()));
}

inline constexpr std::string_view inputPath = "data/day10.txt";

// The 20-round answer; `input` is never read.
plix::Text solve(plix::Lazy<plix::Text> input);
// The 10,000-round answer (computed on residues); `input` is never read.
plix::Text solveB(plix::Lazy<plix::Text> input);
// Open `inputPath` (its content stays unread), then write the answer line.
void runA();
void runB();

// ---------------------------------------------------------------------------
// Text form of a monkey: "[54,53]@0".

plix::Text monkeyText(plix::Lazy<Monkey> m);
// The monkey's text followed by `rest`; the precedence level is never read.
plix::Text monkeyTextBefore(plix::Lazy<std::int64_t> level, plix::Lazy<Monkey> m, plix::Text rest);
// "[" the monkeys' texts separated by "," "]" then `rest`.
plix::Text monkeyListText(plix::List<Monkey> monkeys, plix::Text rest);

}  // namespace Days::Day11
