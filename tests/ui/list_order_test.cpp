// The list's sorts against the order straight from its definition.
#include "ui/list_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/name_cases.h"

namespace vesk::ui {
namespace {

using testing::name_order_by_definition;
using testing::tricky_names;

std::uint64_t next(std::uint64_t& s) {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    return s;
}

TEST(SortedOrder, KeysThenNamesThenTheCurrentOrder) {
    std::uint64_t seed = 0x853c49e6748fea9bULL;
    const std::vector<std::string> names = tricky_names(2000, seed);
    const RowNameOf name_of = [&](std::uint32_t i) -> std::string_view { return names[i]; };
    const auto n = static_cast<std::uint32_t>(names.size());
    std::vector<std::uint64_t> keys(n);
    std::vector<std::uint32_t> current(n);
    for (std::uint32_t i = 0; i < n; ++i) current[i] = i;
    const std::vector<std::uint32_t> ranks = name_ranks(n, name_of);
    // One key for all (the order is the names'), few distinct keys (most rows tie: the whole name order
    // is found), many (a few short runs of ties, each sorted by its names), keys that differ only in
    // their high bytes, and the name order alone.
    for (const std::uint64_t distinct : {1ull, 3ull, 20000ull, 0ull}) {
        for (std::uint32_t i = 0; i < n; ++i)
            keys[i] = distinct == 0 ? (next(seed) % 4) << 56 : next(seed) % distinct;
        for (const bool by_name : {false, true}) {
            for (const bool descending : {false, true}) {
                std::vector<std::uint32_t> expected = current;
                std::stable_sort(expected.begin(), expected.end(), [&](std::uint32_t a, std::uint32_t b) {
                    const int c = name_order_by_definition(names[a], names[b]);
                    if (by_name) return descending ? c > 0 : c < 0;
                    if (keys[a] != keys[b]) return descending ? keys[a] > keys[b] : keys[a] < keys[b];
                    return c < 0;
                });
                const std::span<const std::uint64_t> k = by_name ? std::span<const std::uint64_t>() : keys;
                SCOPED_TRACE(std::to_string(distinct) + (by_name ? " by name" : " by key") +
                             (descending ? " descending" : " ascending"));
                EXPECT_EQ(sorted_order(current, k, descending, name_of, {}).order, expected);
                EXPECT_EQ(sorted_order(current, k, descending, name_of, ranks).order, expected);
                // The next sort starts from this order: equal rows keep it.
                current = expected;
            }
        }
    }
}

}  // namespace
}  // namespace vesk::ui
