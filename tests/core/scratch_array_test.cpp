// The scratch array: a size within its storage, the storage kept when it shrinks and replaced when it
// grows, and swaps that exchange all three.
#include "core/scratch_array.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace vesk {
namespace {

TEST(ScratchArray, KeepsItsStorageUntilItMustGrow) {
    ScratchArray<std::uint32_t> a;
    EXPECT_EQ(a.size(), 0u);
    EXPECT_TRUE(a.span().empty());
    a.resize(100);
    for (std::uint32_t i = 0; i < 100; ++i) a[i] = i;
    std::uint32_t* const storage = a.begin();
    a.resize(10);  // shrinking keeps the storage and what it holds
    EXPECT_EQ(a.begin(), storage);
    EXPECT_EQ(a.end() - a.begin(), 10);
    EXPECT_EQ(a[9], 9u);
    a.resize(100);  // within the storage: nothing is dropped
    EXPECT_EQ(a.begin(), storage);
    EXPECT_EQ(a[99], 99u);

    ScratchArray<std::uint32_t> b;
    b.resize(3);
    b[0] = 7;
    a.swap(b);
    EXPECT_EQ(a.size(), 3u);
    EXPECT_EQ(a[0], 7u);
    EXPECT_EQ(b.size(), 100u);
    EXPECT_EQ(b.begin(), storage);
    b.resize(101);  // past the storage: new storage
    EXPECT_EQ(b.size(), 101u);
    EXPECT_EQ(b.span().size(), 101u);
}

}  // namespace
}  // namespace vesk
