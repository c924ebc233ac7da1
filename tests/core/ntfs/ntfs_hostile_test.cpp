// The MFT scan on tables laid out to mislead it: runs that read records twice, records out of place,
// counts that claim far more than the volume holds, and folders in use that hang below nothing.
// Each ends, quickly, in an error or in the tree the volume really holds; none may hang (the test's
// time limit would end it) or allocate what the image cannot back.
#include <gtest/gtest.h>

#include <functional>

#include "core/ntfs/ntfs_scan.h"
#include "core/ntfs/ntfs_volume.h"
#include "core/ntfs/synthetic_volume.h"

namespace vesk::ntfs {
namespace {

using namespace testing;

// Hands the volume to the scan with a cancel flag that stays false, and checks that progress is
// marked done whatever the result. The scans that end in an error come through here too, so a
// failing scan has to set done as well. The check doesn't stop the test; the result goes back to
// the caller either way.
Result<ScanTree> scan_source(ByteSource& source, std::vector<std::u16string> folder = {}) {
    const std::atomic<bool> cancel{false};
    ScanProgress progress;
    auto tree =
        scan_ntfs(source, NtfsScanRequest{std::move(folder), path_from_text("vol"), &join_with_slash, "vol"},
                  cancel, progress);
    EXPECT_TRUE(progress.done);
    return tree;
}

// Text for failed checks: the scan's error, or the size of the tree it built instead. The folder
// count is the number of nodes, so the root is in it.
std::string outcome(const Result<ScanTree>& t) {
    if (!t) return t.error().message;
    return "a tree of " + std::to_string(t.value().nodes.size()) + " folders and " +
           std::to_string(t.value().total_files) + " files";
}

Attr folder_name(std::u16string_view name, FileRef parent = Volume::root()) {
    return file_name(parent, name);
}
// The sequence goes into the record itself, while a child names its parent by record number and
// sequence, as in make_ref(16, 1). A folder made here with sequence 2 is therefore not the parent
// such a child means.
std::vector<std::uint8_t> folder(std::u16string_view name, FileRef parent = Volume::root(),
                                 std::uint16_t sequence = 1) {
    return record(sequence, true, {standard_information(0x10), folder_name(name, parent)});
}
// The sequence is fixed at 1, so make_ref(n, 1) refers correctly to a file made here and put at
// record n.
std::vector<std::uint8_t> file(std::u16string_view name, FileRef parent = Volume::root()) {
    return record(1, false, {standard_information(0x20), file_name(parent, name), resident_data(10)});
}

// Where the table starts in the image's bytes. Record n of a table in one piece lies at TABLE_AT +
// n * RECORD, which is how the patches below find theirs.
constexpr std::uint64_t TABLE_AT = MFT_LCN * CLUSTER;
constexpr std::uint64_t PETABYTES_OF_SECTORS = std::uint64_t{1} << 48;  // 2^57 bytes

// One case: make changes the volume's description, image() turns that into bytes, and patch edits
// those bytes for damage the description can't express.
struct Layout {
    const char* what;
    std::function<void(Volume&)> make;
    std::function<void(std::vector<std::uint8_t>&)> patch;  // the image's bytes after image()
    std::uint64_t source_size;                              // larger than the image: a sparse file
    // Looked for anywhere in the error's message. Where it is empty, the scan must succeed with
    // exactly one file.
    std::string expected;                                   // in the error; empty: a tree
};

TEST(NtfsHostileTable, LayoutsEndInAnErrorOrTheRealTree) {
    const auto none = [](std::vector<std::uint8_t>&) {};
    const Layout layouts[] = {
        {"runs that map the table's first clusters twice",
         [](Volume& v) {
             // A cluster holds four records, so the first run gives records 0 to 31, and the
             // second would give the same bytes again as records 32 to 63.
             v.table_runs = runs({{8, MFT_LCN}, {8, MFT_LCN}});
         },
         none, 0, "the table's runs overlap"},
        {"runs that overlap in part",
         [](Volume& v) {
             // The first run takes clusters 0 to 9 of the table and the second starts again at
             // cluster 6, so four clusters are read twice although the runs differ in start and
             // length.
             v.table_runs = runs({{10, MFT_LCN}, {6, MFT_LCN + 6}});
         },
         none, 0, "the table's runs overlap"},
        {"a table that starts elsewhere than its boot sector says",
         [](Volume& v) {
             v.table_runs = runs({{16, 100}});
             v.records[20] = folder(u"only in the copy");
         },
         [](std::vector<std::uint8_t>& img) {
             // Copies the 64 records, 16 clusters' worth, to cluster 100. The runs then lead to
             // readable records, and what is left to object to is the start.
             std::copy_n(img.begin() + TABLE_AT, 64 * RECORD, img.begin() + 100 * CLUSTER);
         },
         0, "the table does not start where the boot sector says"},
        {"a record that is a copy of another",
         [](Volume& v) {
             v.records[16] = folder(u"docs");
             v.records[30] = folder(u"placeholder");
         },
         [](std::vector<std::uint8_t>& img) {
             // A record holds its own number, and the copy brings 16 along into slot 30. Taken at
             // its word, the folder would be met twice.
             std::copy_n(img.begin() + TABLE_AT + 16 * RECORD, RECORD, img.begin() + TABLE_AT + 30 * RECORD);
         },
         0, "record 30: it says it is record 16"},
        {"2^46 records on a small image whose boot sector claims petabytes",
         [](Volume& v) {
             v.claimed_sectors = PETABYTES_OF_SECTORS;
             // 2^44 clusters of 4 KiB are 2^56 bytes, or 2^46 records of 1 KiB. The claimed 2^57
             // bytes have room for that run, so the claim has to be held against the real size of
             // the source.
             v.table_runs = runs({{std::uint64_t{1} << 44, MFT_LCN}});
             v.table_bytes = std::uint64_t{1} << 56;
         },
         none, 0, "The volume is smaller than its boot sector says."},
        {"a 1 GiB bitmap in a sparse run, on a small image whose boot sector claims petabytes",
         [](Volume& v) {
             v.claimed_sectors = PETABYTES_OF_SECTORS;
             v.table_runs = runs({{std::uint64_t{1} << 31, MFT_LCN}});
             v.table_bytes = std::uint64_t{1} << 43;
             // The table's 2^43 bytes are 2^33 records, and one bit for each makes 2^30 bytes of
             // bitmap: 2^18 clusters, numbered 0 to 2^18 - 1. The single run has no place on the
             // disk, so the image pays nothing for the gigabyte it claims.
             v.table_bitmap = Attr::nonresident(attr_type::BITMAP, 0, (1 << 18) - 1, 1 << 30, 1 << 30,
                                                runs({{1 << 18, std::nullopt}}));
         },
         none, 0, "The volume is smaller than its boot sector says."},
        {"a 1 GiB bitmap in a sparse run, in a sparse image as large as its boot sector says",
         [](Volume& v) {
             v.claimed_sectors = PETABYTES_OF_SECTORS;
             v.table_runs = runs({{std::uint64_t{1} << 31, MFT_LCN}});
             v.table_bytes = std::uint64_t{1} << 43;
             // The same bitmap as in the case before, but the source is now as long as the boot
             // sector claims. The size check no longer ends the scan, and the hole itself must be
             // refused.
             v.table_bitmap = Attr::nonresident(attr_type::BITMAP, 0, (1 << 18) - 1, 1 << 30, 1 << 30,
                                                runs({{1 << 18, std::nullopt}}));
         },
         none, PETABYTES_OF_SECTORS * 512, "a hole in the table's bitmap"},
        // Records past the bitmap are free, however many the table claims.
        {"a bitmap of 64 records under a table of 2^40, in a sparse image as large as its boot sector says",
         [](Volume& v) {
             v.claimed_sectors = PETABYTES_OF_SECTORS;
             // 2^38 clusters hold 2^40 records. A scan that went by this count instead of the
             // bitmap would not finish within the time limit.
             v.table_runs = runs({{std::uint64_t{1} << 38, MFT_LCN}});
             v.table_bytes = std::uint64_t{1} << 50;
             v.records[16] = file(u"counted");
         },
         none, PETABYTES_OF_SECTORS * 512, ""},
        {"a bitmap shorter than the table",
         [](Volume& v) {
             v.record_count = 4096;
             v.records[16] = file(u"counted");
             // Bit 100 lies past the 64 bits of the 8-byte bitmap below. The record is well
             // formed, so counting it would give two files where one is expected.
             v.records[100] = file(u"past the bitmap");
             std::vector<std::uint8_t> bitmap(8, 0);
             bitmap[0] = 0x21;  // records 0 and 5
             bitmap[2] = 0x01;  // 16
             v.table_bitmap = Attr::resident(attr_type::BITMAP, bitmap);
         },
         none, 0, ""},
    };
    for (const Layout& l : layouts) {
        Volume v;
        l.make(v);
        std::vector<std::uint8_t> img = v.image();
        l.patch(img);
        // The patch has to come first, as the bytes are moved into the source here.
        MemorySource source(std::move(img), false, l.source_size);
        const Result<ScanTree> t = scan_source(source);
        if (l.expected.empty()) {
            EXPECT_TRUE(t.ok() && t.value().total_files == 1) << l.what << ": " << outcome(t);
        } else {
            EXPECT_TRUE(!t.ok() && t.error().message.find(l.expected) != std::string::npos)
                << l.what << ": " << outcome(t);
        }
    }
}

struct Unplaced {
    const char* what;
    std::function<void(Volume&)> make;
};

// Folders and files in use that no chain of names leads to from the root: a listing of the volume
// finds them through the folders' indexes, so a tree without them is refused (the caller lists).
TEST(NtfsHostileTable, RecordsInUseThatHangBelowNothingFailTheScan) {
    const Unplaced cases[] = {
        {"folders that are each other's parent",
         [](Volume& v) {
             // Both references are valid, number and sequence alike, so each step up finds a
             // folder in use. The climb has to notice that it goes in a circle.
             v.records[16] = folder(u"a", make_ref(17, 1));
             v.records[17] = folder(u"b", make_ref(16, 1));
         }},
        {"a folder that is its own parent",
         [](Volume& v) { v.records[20] = folder(u"self", make_ref(20, 1)); }},
        {"a folder whose parent is a file",
         [](Volume& v) {
             // The reference in record 17 matches record 16 in number and sequence; what rules it
             // out as a parent is that it is a file.
             v.records[16] = file(u"plain file");
             v.records[17] = folder(u"below a file", make_ref(16, 1));
         }},
        {"a folder whose parent is a metafile",
         [](Volume& v) { v.records[16] = folder(u"secure", make_ref(9, 9)); }},
        {"a folder of the user's in $Extend",
         [](Volume& v) { v.records[16] = folder(u"docs", make_ref(11, 11)); }},
        {"a folder whose parent's record was reused",
         [](Volume& v) {
             // Record 16 is now at sequence 2 while "stale" asks for sequence 1. The file in
             // record 18 has a correct parent and is still cut off, since the chain breaks one
             // step higher.
             v.records[16] = folder(u"reused", Volume::root(), 2);
             v.records[17] = folder(u"stale", make_ref(16, 1));
             v.records[18] = file(u"inside", make_ref(17, 1));
         }},
        {"a folder with only a short name",
         [](Volume& v) {
             // The last argument, 2, marks the name as a DOS short name. No long name stands
             // beside it.
             v.records[16] =
                 record(1, true, {standard_information(0x10), file_name(Volume::root(), u"SHORT~1", 2)});
         }},
        {"a file whose parent's record was reused",
         [](Volume& v) {
             v.records[16] = folder(u"d", Volume::root(), 2);
             v.records[17] = file(u"old", make_ref(16, 1));
         }},
        {"a file whose parent is a file",
         [](Volume& v) {
             v.records[16] = file(u"plain file");
             v.records[17] = file(u"below a file", make_ref(16, 1));
         }},
        {"a file whose parent is not in use",
         [](Volume& v) { v.records[17] = file(u"orphan", make_ref(40, 1)); }},
        {"a file whose parent is the root with another sequence number",
         [](Volume& v) { v.records[17] = file(u"orphan", make_ref(5, 4)); }},
        {"more records below nothing than are read again",
         [](Volume& v) {
             // 84 folders, records 16 to 99, share a parent that isn't in use. The 256 records set
             // below make room for them and keep number 200 inside the table, so the parent is a
             // free record and not one out of range.
             for (std::uint64_t n = 16; n < 100; ++n) v.records[n] = folder(u"lost", make_ref(200, 1));
             v.record_count = 256;
         }},
    };
    for (const Unplaced& c : cases) {
        Volume v;
        c.make(v);
        MemorySource source(v.image());
        const Result<ScanTree> t = scan_source(source);
        // The part of the message that its wording for one record and for several have in common.
        EXPECT_TRUE(!t.ok() &&
                    t.error().message.find("can't be reached from the root folder") != std::string::npos)
            << c.what << ": " << outcome(t);
    }
}

TEST(NtfsHostileTable, SaysHowManyRecordsHangBelowNothing) {
    Volume v;
    v.records[16] = folder(u"a", make_ref(17, 1));
    v.records[17] = folder(u"b", make_ref(16, 1));
    // Its parent is a folder in use, yet it counts as the one file in the message, because that
    // folder only leads round to record 17 and back.
    v.records[18] = file(u"in a", make_ref(16, 1));
    MemorySource source(v.image());
    const Result<ScanTree> t = scan_source(source);
    ASSERT_FALSE(t.ok());
    EXPECT_EQ(
        t.error().message,
        "The volume's file table is damaged (2 folders and 1 file in use can't be reached from the root "
        "folder, record 16 among them).");

    Volume one;
    one.records[20] = folder(u"self", make_ref(20, 1));
    MemorySource single(one.image());
    const Result<ScanTree> u = scan_source(single);
    ASSERT_FALSE(u.ok());
    EXPECT_EQ(u.error().message,
              "The volume's file table is damaged (record 20 is in use but can't be reached from the root "
              "folder).");
}

TEST(NtfsHostileTable, FoldersPlacedButNotEnteredAreNoHole) {
    Volume v;
    // What the volume keeps in $Extend, folders of its own included.
    v.records[24] = record(
        1, false, {standard_information(0x26), file_name(make_ref(11, 11), u"$Quota"), resident_data(50)});
    // Record 27 hangs below $Extend (record 11), 28 below 27 and 29 below 28, so a whole chain has
    // to be accepted. The refused "docs" case above has the same parent, but an ordinary name and
    // plain folder attributes.
    v.records[27] =
        record(1, true, {standard_information(0x16), file_name(make_ref(11, 11), u"$RmMetadata")});
    v.records[28] = record(1, true, {standard_information(0x16), file_name(make_ref(27, 1), u"$Txf")});
    v.records[29] =
        record(1, false, {standard_information(0x26), file_name(make_ref(28, 1), u"log"), resident_data(5)});
    // Below a junction and below a folder the listing skips.
    v.records[16] = record(1, true, {standard_information(0x410), file_name(Volume::root(), u"junction")});
    // Record 16 carries 0x410, a directory with a reparse point. This folder's chain does reach
    // the root, only through a link that isn't entered, so it is neither an error nor part of the
    // tree.
    v.records[17] = folder(u"behind the link", make_ref(16, 1));
    v.records[18] = folder(u"Config.Msi");
    v.records[19] = folder(u"inner", make_ref(18, 1));
    v.records[20] = file(u"hidden", make_ref(19, 1));
    v.records[21] = file(u"seen");
    MemorySource source(v.image());
    const Result<ScanTree> t = scan_source(source);
    ASSERT_TRUE(t.ok()) << t.error().message;
    // Just the root: the junction and Config.Msi get no node of their own either. The one file is
    // "seen"; "hidden", two levels below Config.Msi, is left out.
    EXPECT_EQ(t.value().nodes.size(), 1u);
    EXPECT_EQ(t.value().total_files, 1u);
}

// A volume in use: one record reads differently after its first read, as when a folder is deleted
// with what it holds while the table is being read.
class ChangingSource final : public ByteSource {
public:
    // The new bytes are written over the old ones from offset at, so they must fit between there
    // and the end.
    ChangingSource(std::vector<std::uint8_t> before, std::uint64_t at, std::vector<std::uint8_t> after)
        : bytes_(std::move(before)), at_(at), after_(std::move(after)) {}
    Result<void> read_at(std::uint64_t offset, std::span<std::uint8_t> out) override {
        // Subtracting after the first test can't wrap, whereas offset + out.size() could overflow
        // and pass.
        if (offset > bytes_.size() || out.size() > bytes_.size() - offset) return Error{"read past the end"};
        std::memcpy(out.data(), bytes_.data() + offset, out.size());
        // True for the first read that covers byte at_, wherever it starts: a read of 64 records
        // from the table's start covers record 30, as 30720 < 65536. The swap comes after the copy
        // above, so that read still gets the old bytes and later ones get the new.
        if (offset <= at_ && at_ - offset < out.size() && !changed_) {
            std::copy(after_.begin(), after_.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(at_));
            changed_ = true;
        }
        return {};
    }

private:
    std::vector<std::uint8_t> bytes_;
    std::uint64_t at_;
    std::vector<std::uint8_t> after_;
    bool changed_ = false;
};

TEST(NtfsHostileTable, RecordsDeletedWhileTheTableIsReadAreNoHole) {
    Volume v;
    v.records[16] = folder(u"kept");
    // Read as a folder whose parent (record 40) was already deleted; read again, it is gone too.
    v.records[30] = folder(u"deleted with its parent", make_ref(40, 1));
    // What a deleted folder leaves behind: a record not in use, without attributes, its sequence
    // moved on from 1 to 2.
    std::vector<std::uint8_t> gone = record(2, true, {}, 0, false);
    const std::vector<std::uint8_t> img = v.image();
    // This record is made apart from the volume, so its own number is filled in here: 30 as four
    // little-endian bytes at 0x2C, that is 1E 00 00 00.
    for (int i = 0; i < 4; ++i) gone[0x2C + i] = static_cast<std::uint8_t>(30 >> (8 * i));
    ChangingSource changing(img, TABLE_AT + 30 * RECORD, gone);
    const Result<ScanTree> t = scan_source(changing);
    ASSERT_TRUE(t.ok()) << t.error().message;
    // The root and "kept".
    EXPECT_EQ(t.value().nodes.size(), 2u);

    // The same record still there when read again: a hole.
    MemorySource still(img);
    // img was copied into the changing source, so it still holds the first version of record 30,
    // and the second look finds the folder in use as before.
    EXPECT_FALSE(scan_source(still).ok());
}

}  // namespace
}  // namespace vesk::ntfs
