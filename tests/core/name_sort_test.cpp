// Many names sorted and ranked at once, against the name order straight from its definition, on
// any number of threads.
#include "core/name_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "support/name_cases.h"

namespace vesk {
namespace {

using testing::lower_table_names;
using testing::name_order_by_definition;
using testing::tricky_names;

TEST(NameRanks, FollowTheNameOrderOnAnyNumberOfThreads) {
    const std::vector<std::string> names = tricky_names(3000, 0x9e3779b97f4a7c15ULL);
    const NameOf name_of = [&](std::uint32_t i) -> std::string_view { return names[i]; };
    const auto count = static_cast<std::uint32_t>(names.size());
    const std::vector<std::uint32_t> ranks = name_ranks(count, name_of, 1);
    for (std::uint32_t i = 0; i < count; i += 7) {
        for (std::uint32_t j = 0; j < count; j += 13) {
            const int c = name_order_by_definition(names[i], names[j]);
            ASSERT_EQ(ranks[i] < ranks[j], c < 0) << names[i] << " / " << names[j];
            ASSERT_EQ(ranks[i] == ranks[j], c == 0) << names[i] << " / " << names[j];
        }
    }
    for (const unsigned threads : {2u, 3u, 5u, 8u})
        EXPECT_EQ(name_ranks(count, name_of, threads), ranks) << threads;
    EXPECT_TRUE(name_ranks(0, name_of, 4).empty());
}

// The names made from the whole lower-case table, each twice (so equal names keep their order), in
// the order of a stable sort by the definition, with the ranks of that order, on 1 to 8 threads.
TEST(NameSort, OrdersTheWholeLowerCaseTableAsDefined) {
    std::vector<std::string> names = lower_table_names();
    const std::size_t distinct = names.size();
    for (std::size_t i = 0; i < distinct; ++i) names.push_back(names[distinct - 1 - i]);
    const auto count = static_cast<std::uint32_t>(names.size());
    std::vector<std::uint32_t> want(count);
    std::iota(want.begin(), want.end(), 0u);
    std::stable_sort(want.begin(), want.end(), [&](std::uint32_t a, std::uint32_t b) {
        return name_order_by_definition(names[a], names[b]) < 0;
    });
    std::vector<std::uint32_t> want_ranks(count);
    for (std::uint32_t k = 0; k < count; ++k)
        want_ranks[want[k]] = k > 0 && names[want[k - 1]] == names[want[k]] ? want_ranks[want[k - 1]] : k;

    for (unsigned threads = 1; threads <= MAX_THREADS; ++threads) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        NameSort sort;
        sort.sort(
            count, [&](std::uint32_t i) -> std::string_view { return names[i]; }, threads);
        std::vector<std::uint32_t> got(count);
        for (std::uint32_t k = 0; k < count; ++k) got[k] = sort.at(k);
        ASSERT_EQ(got, want);
        ASSERT_EQ(sort.ranks(), want_ranks);
    }
}

}  // namespace
}  // namespace vesk
