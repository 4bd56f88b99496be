// Pairs and triples: plain values whose components are deferred values,
// each computed only when it is used.
#pragma once

#include "Core/Lazy.hpp"

namespace plix {

template <class A, class B = A>
struct Pair {
  Lazy<A> first;
  Lazy<B> second;
};

template <class A, class B = A, class C = B>
struct Triple {
  Lazy<A> first;
  Lazy<B> second;
  Lazy<C> third;
};

}  // namespace plix
