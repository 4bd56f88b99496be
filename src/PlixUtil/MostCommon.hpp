// The most common element of a list.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Core/List.hpp"
#include "Failure/Failure.hpp"
#include "PlixUtil/ElementOps.hpp"

namespace PlixUtil {

using plix::Lazy;
using plix::List;

// The element that occurs most often in a finite list; among values that
// occur equally often the smallest, and of equal elements the first in the
// list. The elements are sorted stably by the type's three-way comparison,
// cut into groups of neighbours equal to the group's first element (that one
// on the left of each test), and the groups ranked stably by size, largest
// first. The result is the list's own element. The empty list raises
// "Prelude.head: empty list".
template <class T>
Lazy<T> mostCommon(const List<T>& list) {
  std::vector<Lazy<T>> sorted = plix::cellsOf(list);
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const Lazy<T>& a, const Lazy<T>& b) { return Ord<T>::compare(a, b) < 0; });

  struct Group {
    std::size_t first;  // index in `sorted` of the group's first element
    std::int64_t count;
  };
  std::vector<Group> groups;
  for (std::size_t i = 0; i < sorted.size(); ++i) {
    if (!groups.empty() && Eq<T>::equal(sorted[groups.back().first], sorted[i])) {
      ++groups.back().count;
    } else {
      groups.push_back({i, 1});
    }
  }

  std::stable_sort(groups.begin(), groups.end(), [](const Group& a, const Group& b) { return a.count > b.count; });
  if (groups.empty()) plix::raiseList(plix::ListError::headOfEmpty);
  return sorted[groups.front().first];
}

}  // namespace PlixUtil
