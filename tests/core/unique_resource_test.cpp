/*
 * Checks which handles a move-only owner closes and in what order. The traits close a handle by
 * appending it to one shared vector, so a double close, a missed close or a wrong order shows up
 * as a different list. The vector outlives a test, so each test clears it first.
 */
#include "core/unique_resource.h"

#include <gtest/gtest.h>

#include <vector>

namespace vesk {
namespace {

// Handles are small numbers, -1 is invalid, and every close is recorded.
std::vector<int> closed;
struct test_traits {
    using pointer = int;
    static constexpr int invalid() noexcept { return -1; }
    static void close(int h) noexcept { closed.push_back(h); }
};
using unique_test = unique_resource<test_traits>;

TEST(UniqueResource, ClosesWhatItOwnsOnceAndNothingElse) {
    closed.clear();
    {
        unique_test empty;
        EXPECT_FALSE(empty);
        unique_test a(1);
        EXPECT_TRUE(a);
        unique_test b(std::move(a));
        EXPECT_FALSE(a);
        EXPECT_EQ(b.get(), 1);
        unique_test c(2);
        c = std::move(b);  // closes 2, takes 1
        EXPECT_EQ(closed, std::vector<int>{2});
        c.reset(3);  // closes 1
        EXPECT_EQ(closed, (std::vector<int>{2, 1}));
    }
    // Leaving the block closes only 3, held by c: a and b were moved from, and empty held -1.
    EXPECT_EQ(closed, (std::vector<int>{2, 1, 3}));
}

TEST(UniqueResource, ReleaseGivesUpAndPutReplaces) {
    closed.clear();
    unique_test a(4);
    EXPECT_EQ(a.release(), 4);
    EXPECT_FALSE(a);
    unique_test b(5);
    *b.put() = 6;  // as a call with an out-parameter writes it
    // put() closes the 5 still held before handing out the slot that 6 is written to.
    EXPECT_EQ(closed, std::vector<int>{5});
    EXPECT_EQ(b.get(), 6);
    b.reset();
    EXPECT_EQ(closed, (std::vector<int>{5, 6}));
    static_assert(!std::is_copy_constructible_v<unique_test> && !std::is_copy_assignable_v<unique_test>);
}

}  // namespace
}  // namespace vesk
