/*
 * Tests the pure rules for reading a drive's table: which volumes are refused and in what words,
 * how a byte range grows to whole sectors, and which sector sizes are accepted. The rules take
 * plain values, so the cases need no drive.
 */
#include "platform_win/mft_rules/volume_facts.h"

#include <gtest/gtest.h>

#include "platform_win/fs_rules/wide.h"

namespace vesk::mft {
namespace {

using testing::wide;

TEST(TableRefusal, OnlyTheRootOfALocalNtfsVolume) {
    struct Case {
        std::u16string file_system;
        DriveKind kind;
        std::uint64_t root_index;
        std::optional<std::string> refusal;
    };
    // The file system's name is compared whole but without regard to case, so "ntfs" passes and
    // "NTFSX" doesn't. The root index counts by its low 48 bits: 0x0005'0000'0000'0005 gives 5 and
    // passes, 0x0001'0000'0000'0000 gives 0 and is refused.
    const Case cases[] = {
        {u"NTFS", DriveKind::Fixed, 5, std::nullopt},
        {u"ntfs", DriveKind::Removable, 5, std::nullopt},
        {u"NTFS", DriveKind::Fixed, 0x0005'0000'0000'0005ull, std::nullopt},  // with its sequence number
        {u"NTFS", DriveKind::Remote, 5, "N: is a network drive"},
        {u"NTFS", DriveKind::Other, 5, "N: is not a local disk"},
        {u"FAT32", DriveKind::Fixed, 5, "N: is not an NTFS volume (it is FAT32)"},
        {u"ReFS", DriveKind::Fixed, 5, "N: is not an NTFS volume (it is ReFS)"},
        {u"", DriveKind::Fixed, 5, "N: is not an NTFS volume"},
        {u"NTFSX", DriveKind::Fixed, 5, "N: is not an NTFS volume (it is NTFSX)"},
        {u"NTFS", DriveKind::Fixed, 0xA72337, "N: is not the root of its volume"},  // a subst drive
        {u"NTFS", DriveKind::Fixed, 0x0001'0000'0000'0000ull, "N: is not the root of its volume"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(table_refusal(VolumeFacts{wide(c.file_system), c.kind, c.root_index}, "N:"), c.refusal)
            << fs::wide_to_text(wide(c.file_system));
    }
}

TEST(AlignedRead, WholeSectorsAroundTheRange) {
    struct Case {
        std::uint64_t offset, size;
        std::uint32_t alignment;
        std::optional<AlignedRead> read;
    };
    constexpr std::uint64_t top = ~std::uint64_t{0};
    // The start is rounded down, the end up, and `skip` is the distance from the new start to the
    // wanted byte. With 512-byte sectors, 4 bytes at 510 end at 514, so the read covers 0 to 1024
    // and skips 510. An empty range on a border stays empty, and an alignment of 0 gives nothing
    // instead of a division by zero.
    const Case cases[] = {
        {0, 512, 512, AlignedRead{0, 512, 0}},
        {4096, 8192, 4096, AlignedRead{4096, 8192, 0}},
        {3, 100, 512, AlignedRead{0, 512, 3}},
        {510, 4, 512, AlignedRead{0, 1024, 510}},
        {1024, 0, 512, AlignedRead{1024, 0, 0}},
        {top - 10, 20, 512, std::nullopt},
        {top - 100, 50, 512, std::nullopt},  // fits, but its last sector does not
        {0, 1, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<AlignedRead> r = aligned_read(c.offset, c.size, c.alignment);
        ASSERT_EQ(r.has_value(), c.read.has_value()) << c.offset << "+" << c.size;
        // Both sides are empty here, and the lines below would read through them.
        if (!r) continue;
        EXPECT_EQ(r->offset, c.read->offset);
        EXPECT_EQ(r->length, c.read->length);
        EXPECT_EQ(r->skip, c.read->skip);
    }
    // Powers of two from 512 to 65536 are used as they are. Zero, too small (256), too large
    // (131072) and not a power of two (1000) fall back to 4096.
    for (const auto& [sector, used] : {std::pair<std::uint32_t, std::uint32_t>{512, 512},
                                       {4096, 4096},
                                       {65536, 65536},
                                       {0, 4096},
                                       {256, 4096},
                                       {1000, 4096},
                                       {131072, 4096}}) {
        EXPECT_EQ(read_alignment(sector), used) << sector;
    }
}

}  // namespace
}  // namespace vesk::mft
