/*
 * Checks how the raw results of Win32 size calls are turned into sizes, above all where a valid
 * value looks like a failure or a product overflows.
 */
#include "platform_win/fs_rules/size_queries.h"

#include <gtest/gtest.h>

namespace vesk::fs {
namespace {

TEST(CompressedSize, IsAFailureOnlyWithAllOnesAndAnError) {
    EXPECT_EQ(compressed_size_from(0xFFFFFFFFu, 0, 5), std::nullopt);
    // All ones in the low half can be a real size: with high 1 and no error it is 0x1FFFFFFFF.
    EXPECT_EQ(compressed_size_from(0xFFFFFFFFu, 1, 0), 0x1FFFFFFFFull);
    EXPECT_EQ(compressed_size_from(1000, 0, 87), 1000u);
    EXPECT_EQ(compressed_size_from(0, 2, 0), 0x200000000ull);
}

TEST(ClusterSize, IsTheProductWhenItFitsElseTheDefault) {
    EXPECT_EQ(cluster_size_from(true, 8, 512), 4096u);
    EXPECT_EQ(cluster_size_from(true, 128, 512), 65536u);
    EXPECT_EQ(cluster_size_from(true, 1, 1), 1u);
    EXPECT_EQ(cluster_size_from(false, 128, 512), DEFAULT_CLUSTER_SIZE);
    EXPECT_EQ(cluster_size_from(true, 0, 512), DEFAULT_CLUSTER_SIZE);
    // 65536 * 65536 is 2^32 and would wrap to 0 in 32 bits; 65535 * 65537 is one less and just
    // fits.
    EXPECT_EQ(cluster_size_from(true, 65536, 65536), DEFAULT_CLUSTER_SIZE);
    EXPECT_EQ(cluster_size_from(true, 65535, 65537), 0xFFFFFFFFu);
}

}  // namespace
}  // namespace vesk::fs
