// The list order's name ranks and sorts against the order straight from its definition.
#include "ui/list_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/unicode.h"

namespace vesk::ui {
namespace {

std::uint64_t next(std::uint64_t& s) {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    return s;
}

// Names that tie in every way the order knows: equal lower-case forms of different names, the same
// name twice, keys shorter, as long as and longer than the sixteen bytes a record holds, forms that
// grow when lowered.
std::vector<std::string> tricky_names(std::size_t count, std::uint64_t seed) {
    static const char* stems[] = {"report-", "Report-", "REPORT-", "caf\xc3\xa9-", "CAF\xc3\x89-", "\xc4\xb0",
                                  "i\xcc\x87", "a", "A", "", "sixteen-bytes-ab", "Sixteen-Bytes-AB"};
    std::vector<std::string> names;
    for (std::size_t i = 0; i < count; ++i) {
        std::string n = stems[next(seed) % std::size(stems)];
        if (next(seed) % 4 != 0) n += std::to_string(next(seed) % 40);
        if (next(seed) % 3 == 0) n += next(seed) % 2 ? ".BIN" : ".bin";
        names.push_back(std::move(n));
    }
    return names;
}

int by_definition(const std::string& a, const std::string& b) {
    const std::string ka = to_lower_full(a), kb = to_lower_full(b);
    if (ka != kb) return ka < kb ? -1 : 1;
    return a == b ? 0 : a < b ? -1 : 1;
}

TEST(NameRanks, FollowTheNameOrderOnAnyNumberOfThreads) {
    const std::vector<std::string> names = tricky_names(3000, 0x9e3779b97f4a7c15ULL);
    const RowNameOf name_of = [&](std::uint32_t i) -> std::string_view { return names[i]; };
    const auto count = static_cast<std::uint32_t>(names.size());
    const std::vector<std::uint32_t> ranks = name_ranks(count, name_of, 1);
    for (std::uint32_t i = 0; i < count; i += 7) {
        for (std::uint32_t j = 0; j < count; j += 13) {
            const int c = by_definition(names[i], names[j]);
            ASSERT_EQ(ranks[i] < ranks[j], c < 0) << names[i] << " / " << names[j];
            ASSERT_EQ(ranks[i] == ranks[j], c == 0) << names[i] << " / " << names[j];
        }
    }
    for (const unsigned threads : {2u, 3u, 5u, 8u})
        EXPECT_EQ(name_ranks(count, name_of, threads), ranks) << threads;
    EXPECT_TRUE(name_ranks(0, name_of, 4).empty());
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
                    const int c = by_definition(names[a], names[b]);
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
