#include "ui/list_order.h"

#include <algorithm>

#include "core/name_sort.h"
#include "core/radix_sort.h"
#include "core/scratch_array.h"

namespace vesk::ui {
namespace {

// A row keyed for the radix sort: (column key, name rank), or (0, name rank), and the made row as its value.
using Keyed = RadixRecord;

// Sorts `rows` (made-row indices) by name ascending; equal names keep their order.
void sort_by_name(std::span<Keyed> rows, const RowNameOf& name_of, NameSort& names,
                  ScratchArray<Keyed>& spare) {
    names.sort(static_cast<std::uint32_t>(rows.size()),
               [&](std::uint32_t i) { return name_of(rows[i].value); });
    spare.resize(rows.size());
    std::copy(rows.begin(), rows.end(), spare.begin());
    for (std::size_t k = 0; k < rows.size(); ++k) rows[k] = spare[names.at(k)];
}

}  // namespace

SortedOrder sorted_order(std::span<const std::uint32_t> current, std::span<const std::uint64_t> keys,
                         bool descending, const RowNameOf& name_of, std::span<const std::uint32_t> ranks) {
    const auto n = static_cast<std::uint32_t>(current.size());
    SortedOrder out;
    const bool by_name = keys.empty();
    if (by_name && ranks.empty()) {
        // The first sort by name: the names are sorted in the current order, which gives the new order
        // (equal names keep their current order) and the ranks at once. A rank is the place of the
        // first of its equal names, so each run of equal names is [rank, end).
        NameSort names;
        names.sort(n, [&](std::uint32_t k) { return name_of(current[k]); });
        const std::vector<std::uint32_t> by_place = names.ranks();
        out.found_ranks.resize(n);
        for (std::uint32_t k = 0; k < n; ++k) out.found_ranks[current[k]] = by_place[k];
        out.order.resize(n);
        if (!descending) {
            for (std::uint32_t k = 0; k < n; ++k) out.order[k] = current[names.at(k)];
        } else {
            std::uint32_t w = 0;
            for (std::uint32_t end = n; end > 0;) {
                const std::uint32_t start = by_place[names.at(end - 1)];
                for (std::uint32_t k = start; k < end; ++k) out.order[w++] = current[names.at(k)];
                end = start;
            }
        }
        return out;
    }
    // Built in the current order: the stable sort keeps it among equal keys.
    ScratchArray<Keyed> keyed;
    keyed.resize(n);
    for (std::uint32_t k = 0; k < n; ++k) {
        const std::uint32_t row = current[k];
        const std::uint32_t rank = ranks.empty() ? 0 : ranks[row];
        if (by_name) {
            keyed[k] = {0, descending ? ~rank : rank, row};
        } else {
            keyed[k] = {descending ? ~keys[row] : keys[row], rank, row};
        }
    }
    ScratchArray<Keyed> spare;
    radix_sort(keyed.span(), spare);

    if (!by_name && ranks.empty()) {
        // Equal keys go by name. When most rows tie, the whole name order is found (and kept for the
        // sorts to come); otherwise only the ties' names are sorted.
        std::size_t tied = 0;
        for (std::size_t first = 0; first < n;) {
            std::size_t last = first + 1;
            while (last < n && keyed[last].high == keyed[first].high) ++last;
            if (last - first > 1) tied += last - first;
            first = last;
        }
        if (tied > n / 4) {
            // The names are sorted in the current order, and each run of equal keys takes its rows
            // in that order: the rows in name order (equal names in the current order), each put
            // at the next place of its run.
            NameSort names;
            names.sort(n, [&](std::uint32_t k) { return name_of(current[k]); });
            const std::vector<std::uint32_t> by_place = names.ranks();
            out.found_ranks.resize(n);
            for (std::uint32_t k = 0; k < n; ++k) out.found_ranks[current[k]] = by_place[k];
            if (tied == n && keyed[0].high == keyed[n - 1].high) {
                // One run: the order is the names'.
                out.order.resize(n);
                for (std::uint32_t k = 0; k < n; ++k) out.order[k] = current[names.at(k)];
                return out;
            }
            std::vector<std::uint32_t> run_of(n);  // by made row: where its run starts
            std::vector<std::uint32_t> next(n);    // by run start: its next free place
            for (std::uint32_t first = 0; first < n;) {
                std::uint32_t last = first + 1;
                while (last < n && keyed[last].high == keyed[first].high) ++last;
                for (std::uint32_t k = first; k < last; ++k) run_of[keyed[k].value] = first;
                next[first] = first;
                first = last;
            }
            for (std::uint32_t j = 0; j < n; ++j) {
                const std::uint32_t row = current[names.at(j)];
                keyed[next[run_of[row]]++].value = row;
            }
        } else if (tied > 0) {
            NameSort names;
            for (std::size_t first = 0; first < n;) {
                std::size_t last = first + 1;
                while (last < n && keyed[last].high == keyed[first].high) ++last;
                if (last - first > 1)
                    sort_by_name(keyed.span().subspan(first, last - first), name_of, names, spare);
                first = last;
            }
        }
    }
    out.order.resize(n);
    for (std::uint32_t k = 0; k < n; ++k) out.order[k] = keyed[k].value;
    return out;
}

}  // namespace vesk::ui
