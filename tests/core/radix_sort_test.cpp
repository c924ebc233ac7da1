// The radix sort against a stable sort by the same key: small and large inputs, keys that differ in a
// few bytes only (the others take no pass), keys already in order, and ties keeping their order.
#include "core/radix_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace vesk {
namespace {

TEST(RadixSort, EqualsAStableSortByTheKey) {
    std::uint64_t seed = 0x2545f4914f6cdd1dULL;
    const auto next = [&seed] {
        seed ^= seed << 13;
        seed ^= seed >> 7;
        seed ^= seed << 17;
        return seed;
    };
    // Which bits of the key vary: all, the top byte of high only, the low word only, a few values.
    const std::uint64_t masks[][2] = {{~0ull, ~0ull}, {0xFFull << 56, 0}, {0, 0xFFFF'FFFF}, {3, 1}};
    ScratchArray<RadixRecord> spare;
    for (const std::size_t n : {0, 1, 2, 511, 512, 5000}) {
        for (const auto& mask : masks) {
            std::vector<RadixRecord> records(n);
            for (std::size_t i = 0; i < n; ++i)
                records[i] = {next() & mask[0], static_cast<std::uint32_t>(next() & mask[1]),
                              static_cast<std::uint32_t>(i)};
            for (const bool presorted : {false, true}) {
                SCOPED_TRACE(std::to_string(n) + " records" + (presorted ? ", already in order" : ""));
                std::vector<RadixRecord> want = records;
                std::stable_sort(want.begin(), want.end(), [](const RadixRecord& a, const RadixRecord& b) {
                    return a.high != b.high ? a.high < b.high : a.low < b.low;
                });
                if (presorted) records = want;
                std::vector<RadixRecord> got = records;
                radix_sort(got, spare);
                for (std::size_t i = 0; i < n; ++i) {
                    ASSERT_EQ(got[i].high, want[i].high) << i;
                    ASSERT_EQ(got[i].low, want[i].low) << i;
                    ASSERT_EQ(got[i].value, want[i].value) << i;
                }
            }
        }
    }
}

}  // namespace
}  // namespace vesk
