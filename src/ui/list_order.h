#pragma once
// The folder list's order, found on compact records instead of the rows: a stable sort by one numeric
// key (or by name), ties of the key by name ascending. Names are compared through the rows' ranks in the
// name order, which a folder's rows keep across sorts, so after the first sort that needs most of them
// every sort is one radix sort of integers (core/radix_sort.h). Window thread only; a large name order
// is found by a few helper threads that are joined before it returns (core/name_sort.h).

#include <cstdint>
#include <span>
#include <vector>

#include "core/name_sort.h"

namespace vesk::ui {

// The name of made row `i`.
using RowNameOf = NameOf;

struct SortedOrder {
    std::vector<std::uint32_t> order;        // the made rows' indices in the new list order
    std::vector<std::uint32_t> found_ranks;  // the name ranks, when this sort had to find them; else empty
};

// The rows of `current` (made-row indices in the current list order, a permutation of 0..n-1) sorted by
// `keys` (by made row; empty: by name) in the direction asked. Ties of the keys go by name ascending;
// rows that still compare equal keep their current order. `ranks` (by made row, or empty when not known
// yet) is the name order as ranks: equal names have equal ranks, and a smaller rank sorts first.
SortedOrder sorted_order(std::span<const std::uint32_t> current, std::span<const std::uint64_t> keys,
                         bool descending, const RowNameOf& name_of, std::span<const std::uint32_t> ranks);

}  // namespace vesk::ui
