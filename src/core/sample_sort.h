#pragma once
// A sort of a large array on a few threads without a merge: the items are split into ranges at
// splitters drawn from an evenly spread sample, each range holding the items no other holds, and the
// ranges are sorted at once.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/parallel_for.h"
#include "core/scratch_array.h"

namespace vesk {

// The most ranges sample_sort splits into: an item's range is kept in a byte.
inline constexpr unsigned MAX_SAMPLE_SORT_RANGES = 256;

// Sorts `items` (fewer than 2^32) by `less`, a strict total order that refines the strict weak order
// `order`, on up to `threads` threads, split into up to `ranges` ranges (1 to MAX_SAMPLE_SORT_RANGES).
// Items that `order` finds equivalent end in one range, so a range can be walked for runs of them on
// its own. The order is that of std::sort by `less`, for any number of ranges or threads. Returns
// where each range starts in the sorted items, followed by the end.
template <class T, class Order, class Less>
std::vector<std::uint32_t> sample_sort(ScratchArray<T>& items, unsigned ranges, unsigned threads,
                                       const Order& order, const Less& less) {
    const auto count = static_cast<std::uint32_t>(items.size());
    const unsigned pieces = std::clamp<unsigned>(
        ranges, 1, std::min<std::uint32_t>(std::max<std::uint32_t>(count, 1), MAX_SAMPLE_SORT_RANGES));
    if (pieces == 1) {
        std::sort(items.begin(), items.end(), less);
        return {0, count};
    }
    const std::uint32_t piece_size = (count + pieces - 1) / pieces;
    const auto piece_range = [&](std::size_t p) {
        const auto first = static_cast<std::uint32_t>(std::min<std::size_t>(p * piece_size, count));
        const auto last =
            static_cast<std::uint32_t>(std::min<std::size_t>(std::size_t{first} + piece_size, count));
        return std::pair{first, last};
    };

    // Splitters from an evenly spread sample, in order; an item's range is the number of splitters at
    // or before it, so equivalent items share a range.
    std::vector<T> sample;
    const std::uint32_t samples = std::min<std::uint32_t>(count, 256 * pieces);
    sample.reserve(samples);
    for (std::uint32_t k = 0; k < samples; ++k)
        sample.push_back(items[static_cast<std::size_t>(k) * count / samples]);
    std::sort(sample.begin(), sample.end(), less);
    std::vector<T> splitters;
    for (unsigned m = 1; m < pieces; ++m)
        splitters.push_back(sample[static_cast<std::size_t>(m) * samples / pieces]);
    const auto range_of = [&](const T& item) {
        return static_cast<std::uint8_t>(std::upper_bound(splitters.begin(), splitters.end(), item, order) -
                                         splitters.begin());
    };

    // Each piece of the input counts its items per range, then moves them to their range's place:
    // piece p's items of range b follow those of the pieces before it.
    ScratchArray<std::uint8_t> range;
    range.resize(count);
    std::vector<std::vector<std::uint32_t>> counts(pieces, std::vector<std::uint32_t>(pieces, 0));
    parallel_for(pieces, threads, [&](std::size_t p) {
        const auto [first, last] = piece_range(p);
        for (std::uint32_t i = first; i < last; ++i) {
            range[i] = range_of(items[i]);
            ++counts[p][range[i]];
        }
    });
    std::vector<std::uint32_t> starts(pieces + 1, 0);
    std::vector<std::vector<std::uint32_t>> at(pieces, std::vector<std::uint32_t>(pieces, 0));
    std::uint32_t sum = 0;
    for (unsigned b = 0; b < pieces; ++b) {
        starts[b] = sum;
        for (unsigned p = 0; p < pieces; ++p) {
            at[p][b] = sum;
            sum += counts[p][b];
        }
    }
    starts[pieces] = sum;
    ScratchArray<T> split;
    split.resize(count);
    parallel_for(pieces, threads, [&](std::size_t p) {
        const auto [first, last] = piece_range(p);
        for (std::uint32_t i = first; i < last; ++i) split[at[p][range[i]]++] = items[i];
    });
    items.swap(split);
    parallel_for(pieces, threads, [&](std::size_t b) {
        std::sort(items.begin() + starts[b], items.begin() + starts[b + 1], less);
    });
    return starts;
}

}  // namespace vesk
