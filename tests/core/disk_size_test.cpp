/*
 * Checks the rules that turn a file's attributes and length into the space it takes on disk, and
 * those that decide which folders a scan enters.
 */
#include "core/disk_size.h"

#include <gtest/gtest.h>

namespace vesk {
namespace {

TEST(OnDiskSize, FollowsAttributesAndClusters) {
    constexpr std::uint32_t FILE = 0x20;  // archive: an ordinary file
    struct Case {
        const char* what;
        std::uint32_t attributes;
        std::uint64_t logical;
        std::uint32_t cluster;
        // Empty where no compressed size was obtained, be it never asked for or a failed query.
        std::optional<std::uint64_t> compressed;
        std::uint64_t size;
    };
    // Lengths round up to whole clusters: 4097 takes two of 4096, so 8192, or nine of 512, so
    // 4608. Where rounding up would pass 64 bits, the length stays as it is. A compressed size
    // replaces the rounding, except on reparse points, and the offline and recall attributes give
    // 0 even over a compressed size of 7.
    const Case cases[] = {
        {"empty", FILE, 0, 4096, std::nullopt, 0},
        {"one byte", FILE, 1, 4096, std::nullopt, 4096},
        {"one cluster", FILE, 4096, 4096, std::nullopt, 4096},
        {"a byte more", FILE, 4097, 4096, std::nullopt, 8192},
        {"other cluster", FILE, 4097, 512, std::nullopt, 4608},
        {"cluster 0 counts as 1", FILE, 4097, 0, std::nullopt, 4097},
        {"no overflow", FILE, UINT64_MAX - 10, 4096, std::nullopt, UINT64_MAX - 10},
        {"compressed", attr::COMPRESSED, 5000, 4096, 1000, 1000},
        {"sparse", attr::SPARSE_FILE, 1 << 20, 4096, 65536, 65536},
        {"compressed, query failed", attr::COMPRESSED, 5000, 4096, std::nullopt, 8192},
        {"compressed but empty", attr::COMPRESSED, 0, 4096, 1000, 0},
        {"compressed reparse point", attr::COMPRESSED | attr::REPARSE_POINT, 5000, 4096, 1000, 8192},
        {"file symlink", attr::REPARSE_POINT, 10, 4096, std::nullopt, 4096},
        {"offline", attr::OFFLINE, 1 << 30, 4096, std::nullopt, 0},
        {"recall on open", attr::RECALL_ON_OPEN, 1 << 30, 4096, std::nullopt, 0},
        {"recall on data access", attr::RECALL_ON_DATA_ACCESS | attr::COMPRESSED, 1 << 30, 4096, 7, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(on_disk_size(c.attributes, c.logical, c.cluster, c.compressed), c.size) << c.what;
    }
}

// Mirrors the cases above: no query is needed where its answer would be ignored, as for an empty
// file, a reparse point or an offline file.
TEST(OnDiskSize, AsksForTheCompressedSizeOnlyWhereItCounts) {
    EXPECT_TRUE(needs_compressed_size(attr::COMPRESSED, 1));
    EXPECT_TRUE(needs_compressed_size(attr::SPARSE_FILE | 0x20, 1));
    EXPECT_FALSE(needs_compressed_size(0x20, 1));
    EXPECT_FALSE(needs_compressed_size(attr::COMPRESSED, 0));
    EXPECT_FALSE(needs_compressed_size(attr::COMPRESSED | attr::REPARSE_POINT, 1));
    EXPECT_FALSE(needs_compressed_size(attr::SPARSE_FILE | attr::OFFLINE, 1));
}

// A reparse point can lead elsewhere or back up the tree, so it is not entered. System folder
// names match in any letter case but only as a whole, so "Config.Msi.old" is entered.
TEST(ShouldDescend, SkipsReparsePointsAndSystemFolders) {
    EXPECT_TRUE(should_descend(attr::DIRECTORY, "docs"));
    EXPECT_TRUE(should_descend(attr::DIRECTORY, "Config.Msi.old"));
    EXPECT_FALSE(should_descend(attr::DIRECTORY | attr::REPARSE_POINT, "docs"));
    for (const char* name : {"Config.Msi", "config.msi", "SYSTEM VOLUME INFORMATION", "$winreagent"}) {
        EXPECT_FALSE(should_descend(attr::DIRECTORY, name)) << name;
    }
}

}  // namespace
}  // namespace vesk
