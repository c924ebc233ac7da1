// The sample sort against std::sort: the same order for any number of ranges and threads, ranges that
// cover the items in order, and items the coarse order finds equivalent in one range.
#include "core/sample_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace vesk {
namespace {

struct Item {
    std::uint32_t group;  // what the coarse order compares; many items share one
    std::uint32_t index;
};

TEST(SampleSort, SortsAsStdSortWithEquivalentItemsInOneRange) {
    std::uint64_t seed = 0x9e3779b97f4a7c15ULL;
    const auto next = [&seed] {
        seed ^= seed << 13;
        seed ^= seed >> 7;
        seed ^= seed << 17;
        return seed;
    };
    const auto order = [](const Item& a, const Item& b) { return a.group < b.group; };
    const auto less = [](const Item& a, const Item& b) {
        return a.group != b.group ? a.group < b.group : a.index < b.index;
    };
    for (const std::uint32_t n : {0u, 1u, 5u, 3000u}) {
        for (const std::uint32_t groups : {1u, 7u, 100000u}) {
            std::vector<Item> input(n);
            for (std::uint32_t i = 0; i < n; ++i) input[i] = {static_cast<std::uint32_t>(next() % groups), i};
            std::vector<Item> want = input;
            std::sort(want.begin(), want.end(), less);
            for (const unsigned ranges : {1u, 2u, 13u, MAX_SAMPLE_SORT_RANGES, 1000u}) {
                for (const unsigned threads : {1u, 4u}) {
                    SCOPED_TRACE(std::to_string(n) + " items in " + std::to_string(groups) + " groups, " +
                                 std::to_string(ranges) + " ranges, " + std::to_string(threads) + " threads");
                    ScratchArray<Item> items;
                    items.resize(n);
                    std::copy(input.begin(), input.end(), items.begin());
                    const std::vector<std::uint32_t> starts =
                        sample_sort(items, ranges, threads, order, less);
                    ASSERT_GE(starts.size(), 2u);
                    EXPECT_EQ(starts.front(), 0u);
                    EXPECT_EQ(starts.back(), n);
                    EXPECT_TRUE(std::is_sorted(starts.begin(), starts.end()));
                    for (std::uint32_t k = 0; k < n; ++k) {
                        ASSERT_EQ(items[k].group, want[k].group) << k;
                        ASSERT_EQ(items[k].index, want[k].index) << k;
                    }
                    // No group spans the start of a range.
                    for (std::size_t b = 1; b + 1 < starts.size(); ++b) {
                        if (starts[b] > 0 && starts[b] < n) {
                            EXPECT_NE(items[starts[b] - 1].group, items[starts[b]].group) << b;
                        }
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace vesk
