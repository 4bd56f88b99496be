// The monkey record and the troop.
//
// A monkey has four deferred fields; building a record computes none of them,
// and each is computed only when used. A record never changes: a changed
// monkey is a new record. A troop is a list of monkeys, each known only by its
// position in it, from 0. Everything is written over the worry
// representation W; `Monkey` and `Troop` are the exact ones.
#pragma once

#include <cstdint>

#include "Core/List.hpp"
#include "Core/Tuple.hpp"
#include "Days/ExactArithmetic.hpp"
#include "Days/Operation.hpp"
#include "Days/ReceiverTest.hpp"
#include "Days/Worry.hpp"

namespace Days::Day11 {

template <class W>
struct MonkeyOf {
  plix::List<W> items;  // head handled first
  plix::Lazy<Operation<W>> op;
  plix::Lazy<ReceiverTest<W>> target;
  plix::Lazy<std::int64_t> insp;  // items handled so far
};
using Monkey = MonkeyOf<Worry>;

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

}  // namespace Days::Day11
