// The MFT scan on hand-built volumes: what it counts, and that hostile tables end in an error or a
// finite tree, never a loop or a read out of range.
#include "core/ntfs/ntfs_scan.h"

#include <gtest/gtest.h>

#include <ranges>

#include "core/ntfs/ntfs_volume.h"
#include "core/ntfs/synthetic_volume.h"

namespace vesk::ntfs {
namespace {

using namespace testing;

// Builds small NTFS volumes in memory, runs the MFT scan over them and checks the resulting tree,
// totals, progress and error messages. A test fills Volume::records by number, then image()
// derives the bitmap and record 0 from that map and lays out the bytes, so records must be in
// place before image() runs. MemorySource serves those bytes to scan_ntfs. This helper covers the
// plain case; tests that need a cancel flag, a thread count, the progress or the read count call
// scan_ntfs themselves. In the tree, only folders are nodes, node 0 is the scanned folder, and
// files show up only as counts and sizes.
Result<ScanTree> scan(const Volume& v, std::vector<std::u16string> folder = {}) {
    MemorySource source(v.image());
    // An empty folder path scans from the volume's root; otherwise each element names one level
    // below it.
    NtfsScanRequest request{std::move(folder), path_from_text("vol"), &join_with_slash, "vol"};
    const std::atomic<bool> cancel{false};
    ScanProgress progress;
    return scan_ntfs(source, request, cancel, progress);
}

// The node under `parent` named `name`, or null.
const Node* child(const ScanTree& t, const Node& parent, std::string_view name) {
    // Children are ids that index t.nodes. The match is exact, case included, and the returned
    // pointer lives only as long as the tree.
    for (NodeId id : parent.children)
        if (t.nodes[id].name() == name) return &t.nodes[id];
    return nullptr;
}

Attr nonresident_data(std::uint64_t size, std::optional<std::uint64_t> compressed = std::nullopt) {
    // Rounds up to whole clusters: 5000 bytes give 2 clusters, so the highest cluster is 1 and
    // 8192 bytes are allocated. A size of 0 would make clusters - 1 wrap, so empty files use
    // resident_data(0) instead.
    const std::uint64_t clusters = (size + CLUSTER - 1) / CLUSTER;
    // The run at cluster 200 is only claimed, with no data written there; several files can share
    // it because these tests look at sizes, not contents.
    return Attr::nonresident(attr_type::DATA, 0, clusters - 1, clusters * CLUSTER, size,
                             one_run(static_cast<std::uint32_t>(clusters), 200), compressed);
}

TEST(NtfsScan, CountsFilesByTheListingsRules) {
    Volume v;
    v.records[16] = record(1, true, {standard_information(0x10), file_name(Volume::root(), u"docs")});
    // A reference joins record number and sequence; the 1 here has to equal the sequence passed to
    // record() for number 16.
    const FileRef docs = make_ref(16, 1);
    // Data held inside the record still counts as one whole cluster, 4096 bytes.
    v.records[17] =
        record(1, false, {standard_information(0x20), file_name(docs, u"one byte"), resident_data(1)});
    v.records[18] =
        record(1, false, {standard_information(0x20), file_name(docs, u"5000"), nonresident_data(5000)});
    // 0x820 is the compressed flag plus archive. The compressed size of 12345 counts as it stands,
    // neither rounded to a cluster nor replaced by the 90000 bytes of data.
    v.records[19] = record(
        1, false, {standard_information(0x820), file_name(docs, u"packed"), nonresident_data(90000, 12345)});
    // 0x1020 carries the offline flag, so the file adds 1 to the count but 0 bytes, although its
    // attribute claims 90000.
    v.records[20] = record(
        1, false, {standard_information(0x1020), file_name(docs, u"offline"), nonresident_data(90000)});
    v.records[21] =
        record(1, false, {standard_information(0x20), file_name(docs, u"empty"), resident_data(0)});
    // Two names in two folders: each counts in full.
    v.records[22] = record(1, false,
                           {standard_information(0x20), file_name(docs, u"a"),
                            file_name(Volume::root(), u"b"), resident_data(10)});
    auto t = scan(v);
    ASSERT_TRUE(t.ok()) << t.error().message;
    const ScanTree& tree = t.value();
    ASSERT_EQ(tree.nodes.size(), 2u);
    EXPECT_EQ(tree.nodes[0].name(), "vol");
    const Node* d = child(tree, tree.nodes[0], "docs");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->file_count, 6u);
    // In record order: one byte, 5000, packed, offline, empty and the name "a", 28729 bytes in
    // all.
    EXPECT_EQ(d->own_size, 4096u + 8192 + 12345 + 0 + 0 + 4096);
    // file_count covers only files directly in the folder, here the name "b"; the six in docs are
    // not included.
    EXPECT_EQ(tree.nodes[0].file_count, 1u);
    // size includes the folders below, unlike own_size: 28729 + 4096 = 32825.
    EXPECT_EQ(tree.nodes[0].size, d->own_size + 4096);
    // Six file records give seven files because record 22 counts once per name. The root is not
    // among total_folders.
    EXPECT_EQ(tree.total_files, 7u);
    EXPECT_EQ(tree.total_folders, 1u);
}

TEST(NtfsScan, LeavesOutMetadataReparsePointsAndSkippedFolders) {
    Volume v;
    v.records[11] = record(11, true, {standard_information(0x16), file_name(Volume::root(), u"$Extend", 3)});
    // The parent is record 11 with sequence 11. This file has no special name rule to lean on: it
    // drops out because its folder does.
    v.records[24] = record(
        1, false, {standard_information(0x26), file_name(make_ref(11, 11), u"$Quota"), resident_data(50)});
    // 0x410 is directory plus reparse point; the second flag keeps the folder out of the tree.
    v.records[16] = record(1, true, {standard_information(0x410), file_name(Volume::root(), u"junction")});
    // Written in lower case to show that the skip ignores case. The file in record 18 goes with
    // it.
    v.records[17] = record(1, true, {standard_information(0x10), file_name(Volume::root(), u"config.msi")});
    v.records[18] =
        record(1, false, {standard_information(0x20), file_name(make_ref(17, 1), u"x"), resident_data(50)});
    // Only a whole-name match is skipped; a longer name that merely begins the same way stays.
    v.records[19] =
        record(1, true, {standard_information(0x10), file_name(Volume::root(), u"Config.Msi.old")});
    auto t = scan(v);
    ASSERT_TRUE(t.ok()) << t.error().message;
    // The root and Config.Msi.old remain.
    ASSERT_EQ(t.value().nodes.size(), 2u);
    EXPECT_NE(child(t.value(), t.value().nodes[0], "Config.Msi.old"), nullptr);
    EXPECT_EQ(t.value().total_files, 0u);
}

// A folder with a second name under its own child is placed once, by its name under the root, and the
// loop ends there. (A loop that no name ties to the root hangs below nothing and fails the scan.)
TEST(NtfsScan, CyclesInParentReferencesEnd) {
    Volume v;
    // 18 has a name under the root and a second one under its own child 19.
    v.records[18] = record(1, true,
                           {standard_information(0x10), file_name(Volume::root(), u"c"),
                            file_name(make_ref(19, 1), u"c-again")});
    // Closes the loop: 19 lies in 18, and 18's second name lies in 19. Following both names
    // without end would give c/d/c-again/d and so on.
    v.records[19] = record(1, true, {standard_information(0x10), file_name(make_ref(18, 1), u"d")});
    auto t = scan(v);
    ASSERT_TRUE(t.ok()) << t.error().message;
    EXPECT_EQ(t.value().nodes.size(), 3u);  // root, c, c/d
}

TEST(NtfsScan, AttributeListMergesOnlyItsOwnExtensionRecords) {
    Volume v;
    // The sequence is 4, not 1, so an extension record has to match the full reference and not
    // just the number 30.
    const FileRef base = make_ref(30, 4);
    // The list names itself, a sound extension record (twice), one that belongs to another file
    // and one that is not there.
    v.records[30] =
        record(4, false,
               {standard_information(0x20), attribute_list({{attr_type::STANDARD_INFORMATION, base},
                                                            {attr_type::FILE_NAME, make_ref(31, 1)},
                                                            {attr_type::DATA, make_ref(31, 1)},
                                                            {attr_type::FILE_NAME, make_ref(32, 1)},
                                                            {attr_type::FILE_NAME, make_ref(40, 1)}})});
    // The last argument is the base reference, which ties this record to 30. The list names it
    // twice, yet it may be merged only once, or its two names would count as four.
    v.records[31] = record(
        1, false,
        {file_name(Volume::root(), u"in ext"), file_name(Volume::root(), u"2nd"), resident_data(100)}, base);
    // Its base is record 33, so neither being listed by 30 nor being in use makes "stranger" a
    // file.
    v.records[32] = record(1, false, {file_name(Volume::root(), u"stranger")}, make_ref(33, 1));
    auto t = scan(v);
    ASSERT_TRUE(t.ok()) << t.error().message;
    // One for each name in record 31; the 100 bytes of data cost a cluster under each.
    EXPECT_EQ(t.value().nodes[0].file_count, 2u);
    EXPECT_EQ(t.value().nodes[0].own_size, 2u * 4096);
}

TEST(NtfsScan, FindsTheChosenFolderIgnoringCase) {
    Volume v;
    // Name lookup folds case through the volume's own $UpCase table, so the tests that choose a
    // folder add it. Scans of the whole volume above do without.
    add_upcase(v);
    v.records[16] = record(1, true, {standard_information(0x10), file_name(Volume::root(), u"Ünïcode")});
    v.records[17] = record(1, true, {standard_information(0x10), file_name(make_ref(16, 1), u"Inner")});
    v.records[18] =
        record(1, false, {standard_information(0x20), file_name(make_ref(17, 1), u"f"), resident_data(1)});
    // Each letter's case is swapped, including ü (0xFC) against Ü (0xDC), which folding ASCII
    // alone would miss.
    auto t = scan(v, {u"üNÏCODE", u"inner"});
    ASSERT_TRUE(t.ok()) << t.error().message;
    // The chosen folder itself becomes node 0; Ünïcode above it leaves no node.
    EXPECT_EQ(t.value().nodes.size(), 1u);
    EXPECT_EQ(t.value().total_files, 1u);
    EXPECT_FALSE(scan(v, {u"Ünïcode", u"missing"}).ok());
    EXPECT_FALSE(scan(v, {u"Ünïcode", u"Inner", u"f"}).ok());  // a file is no folder
}

// Two folders whose names differ in case only (a case-sensitive folder): the one spelt exactly wins,
// else the first by record number, whichever thread read which.
TEST(NtfsScan, ChosenFolderAmongCaseTwinsIsTheSameEveryTime) {
    Volume v;
    add_upcase(v);
    // The table now spans clusters 4 to 259 and so runs over $UpCase's clusters 32 to 63. image()
    // writes that data after the records, which is why the loop below leaves those numbers free.
    v.record_count = 1024;
    v.records[16] = record(1, true, {standard_information(0x10), file_name(Volume::root(), u"Dir")});
    // Enough records between them that they are read in different batches ($UpCase's data lies
    // where records 112 to 239 would).
    for (std::uint64_t n = 17; n < 600; ++n)
        if (n < 112 || n >= 240)
            v.records[n] = record(
                1, false, {standard_information(0x20), file_name(make_ref(16, 1), u"f"), resident_data(1)});
    v.records[700] = record(1, true, {standard_information(0x10), file_name(Volume::root(), u"dir")});
    v.records[701] =
        record(1, false, {standard_information(0x20), file_name(make_ref(700, 1), u"g"), resident_data(1)});
    const std::vector<std::uint8_t> image = v.image();
    const auto files_in = [&](std::u16string name, std::uint32_t threads) -> std::uint64_t {
        // The source admits concurrent reads only when more than one thread is asked for, so the
        // single-thread run also covers a source that denies them.
        MemorySource source(image, threads > 1);
        const std::atomic<bool> cancel{false};
        ScanProgress progress;
        NtfsScanRequest request{{std::move(name)}, path_from_text("vol"), &join_with_slash, "vol"};
        request.threads = threads;
        auto t = scan_ntfs(source, request, cancel, progress);
        EXPECT_TRUE(t.ok()) << t.error().message;
        // EXPECT_TRUE does not stop the lambda, so a failed result yields 0 instead of having its
        // value read.
        return t ? t.value().total_files : 0;
    };
    for (std::uint32_t threads : {1u, 2u, 4u}) {
        EXPECT_EQ(files_in(u"dir", threads), 1u) << threads;
        // Records 17 to 599 are 583, less the 128 left out from 112 to 239, which makes 455.
        EXPECT_EQ(files_in(u"Dir", threads), 455u) << threads;
        EXPECT_EQ(files_in(u"DIR", threads), 455u) << threads;  // no exact match: record 16 comes first
    }
}

// A folder typed through its short (8.3) name is found; the short name never shows as a folder, and
// a file's short name does not count it twice.
TEST(NtfsScan, ShortNamesFindTheFolderButAreNeverShown) {
    Volume v;
    add_upcase(v);
    // The last argument is the name space: 1 for the long Win32 name, 2 for the short DOS name of
    // the same folder.
    v.records[16] = record(1, true,
                           {standard_information(0x10), file_name(Volume::root(), u"Program Files", 1),
                            file_name(Volume::root(), u"PROGRA~1", 2)});
    v.records[17] = record(1, true,
                           {standard_information(0x10), file_name(make_ref(16, 1), u"A long folder name", 1),
                            file_name(make_ref(16, 1), u"ALONGF~1", 2)});
    v.records[18] = record(1, false,
                           {standard_information(0x20), file_name(make_ref(17, 1), u"readme.text", 1),
                            file_name(make_ref(17, 1), u"README~1.TEX", 2), resident_data(1)});
    // Short and long names are mixed level by level and in differing case, so each level has to
    // accept either form by itself.
    for (const std::vector<std::u16string>& path : {std::vector<std::u16string>{u"PROGRA~1", u"ALONGF~1"},
                                                    {u"progra~1", u"A long folder name"},
                                                    {u"Program Files", u"alongf~1"}}) {
        auto t = scan(v, path);
        ASSERT_TRUE(t.ok()) << t.error().message;
        EXPECT_EQ(t.value().nodes.size(), 1u);
        EXPECT_EQ(t.value().total_files, 1u);
    }
    auto whole = scan(v);
    ASSERT_TRUE(whole.ok()) << whole.error().message;
    // The root and the two long names; a short name shown as a folder would raise this.
    ASSERT_EQ(whole.value().nodes.size(), 3u);
    const Node* program_files = child(whole.value(), whole.value().nodes[0], "Program Files");
    ASSERT_NE(program_files, nullptr);
    // Must hold before children[0] is used below.
    ASSERT_EQ(program_files->children.size(), 1u);
    EXPECT_EQ(whole.value().nodes[program_files->children[0]].name(), "A long folder name");
    EXPECT_EQ(whole.value().total_files, 1u);
}

// A junction (or any reparse point) on the way to the chosen folder: the listing would follow it,
// the table holds only the link itself.
TEST(NtfsScan, ChosenFolderThroughALinkIsRefused) {
    Volume v;
    add_upcase(v);
    v.records[16] = record(1, true, {standard_information(0x10), file_name(Volume::root(), u"reparse")});
    v.records[17] = record(1, true, {standard_information(0x410), file_name(make_ref(16, 1), u"junction")});
    // The record exists beneath the junction, so a plain walk of the table would find it; the scan
    // has to stop at the junction instead.
    v.records[18] = record(1, true, {standard_information(0x10), file_name(make_ref(17, 1), u"inner")});
    for (const std::vector<std::u16string>& path :
         {std::vector<std::u16string>{u"reparse", u"junction"}, {u"reparse", u"junction", u"inner"}}) {
        auto t = scan(v, path);
        ASSERT_FALSE(t.ok()) << path.size();
        // The same message for both paths: it names the link, even where inner is the last
        // element.
        EXPECT_EQ(t.error().message,
                  "The folder junction is a link; the MFT holds the link, not what it leads to.");
    }
    // The folder called "reparse" lacks the flag and scans normally, so the refusal rests on the
    // attribute and not on the path.
    EXPECT_TRUE(scan(v, {u"reparse"}).ok());
}

TEST(NtfsScan, DamagedRecordsFailTheScan) {
    Volume v;
    v.records[16] = record(1, false, {standard_information(0x20), file_name(Volume::root(), u"torn")});
    // Bytes 1022 and 1023 end the record's second 512-byte stride and hold the update sequence
    // number 1. Flipping the low byte turns it into 0xFE, which no longer matches the number at
    // 0x30.
    v.records[16][1022] ^= 0xFF;
    auto t = scan(v);
    ASSERT_FALSE(t.ok());
    EXPECT_EQ(t.error().message,
              "The volume's file table is damaged (record 16: update sequence mismatch: a torn write).");

    Volume bad_attribute;
    bad_attribute.records[64 - 1] =
        record(1, false, {standard_information(0x20), file_name(Volume::root(), u"f")});
    // The first attribute starts at 0x38 with its length 4 bytes in. 0x61 replaces 0x60 and is no
    // multiple of 8. The field is away from the stride ends, so the update sequence still checks
    // out and the attribute check is what fails.
    put32(bad_attribute.records[63], 0x38 + 4, 0x61);
    auto u = scan(bad_attribute);
    ASSERT_FALSE(u.ok());
    EXPECT_EQ(u.error().message, "The volume's file table is damaged (record 63: bad attribute length).");

    Volume zeroed;  // in the bitmap but never written: not a file
    // Being in the map sets its bit in the bitmap, but the record has no FILE signature.
    zeroed.records[16] = std::vector<std::uint8_t>(RECORD, 0);
    EXPECT_TRUE(scan(zeroed).ok());
}

TEST(NtfsScan, TruncatedVolumesFailWithoutReadingPastTheEnd) {
    Volume v;
    add_upcase(v);
    v.records[16] = record(1, true, {standard_information(0x10), file_name(Volume::root(), u"d")});
    const std::vector<std::uint8_t> whole = v.image();
    // The cuts fall before and inside the boot sector, right after it, where the table starts at
    // 16384, inside record 0, inside record 3, at the table's end (81920) and within $UpCase's
    // data, which spans 131072 to 262144.
    for (std::size_t size : {0, 100, 512, 16384, 16384 + 600, 20000, 81920, 200000}) {
        MemorySource source(std::vector<std::uint8_t>(whole.begin(), whole.begin() + size));
        const std::atomic<bool> cancel{false};
        ScanProgress progress;
        EXPECT_FALSE(scan_ntfs(source, NtfsScanRequest{{u"d"}, path_from_text("v"), &join_with_slash, {}},
                               cancel, progress)
                         .ok())
            << size;
        // done is set on failure too, so whoever waits on it is released.
        EXPECT_TRUE(progress.done);
    }
}

TEST(NtfsScan, CancelledScanFails) {
    Volume v;
    for (std::uint64_t n = 16; n < 64; ++n)
        v.records[n] =
            record(1, false, {standard_information(0x20), file_name(Volume::root(), u"f"), resident_data(1)});
    MemorySource source(v.image());
    // Set before the scan starts, so not even the boot sector may be read; the read count below
    // checks that.
    const std::atomic<bool> cancel{true};
    ScanProgress progress;
    EXPECT_FALSE(scan_ntfs(source, NtfsScanRequest{}, cancel, progress).ok());
    EXPECT_TRUE(progress.cancelled);
    EXPECT_TRUE(progress.done);
    EXPECT_EQ(source.reads, 0u);
}

TEST(NtfsScan, ProgressEndsAtTheTreesTotals) {
    Volume v;
    v.records[16] = record(1, true, {standard_information(0x10), file_name(Volume::root(), u"d")});
    for (std::uint64_t n = 17; n < 40; ++n)
        v.records[n] = record(
            1, false, {standard_information(0x20), file_name(make_ref(16, 1), u"f"), resident_data(1)});
    MemorySource source(v.image());
    const std::atomic<bool> cancel{false};
    ScanProgress progress;
    auto t = scan_ntfs(source, NtfsScanRequest{}, cancel, progress);
    ASSERT_TRUE(t.ok());
    // Records 17 to 39. Progress leaves the root out of its folders, as the tree's totals do.
    EXPECT_EQ(progress.files, 23u);
    EXPECT_EQ(progress.folders, 1u);
    EXPECT_EQ(progress.bytes, 23u * 4096);
    EXPECT_TRUE(progress.done);
    EXPECT_FALSE(progress.cancelled);
}

TEST(NtfsScan, ReadsOnlyTheUsedPartOfTheTable) {
    Volume v;
    // The bitmap grows to 512 bytes and still fits as a resident attribute: record 0 then uses 880
    // of its 1024 bytes, so a much larger count would not fit.
    v.record_count = 4096;  // 4 MiB of table, nearly all free
    v.records[16] =
        record(1, false, {standard_information(0x20), file_name(Volume::root(), u"f"), resident_data(1)});
    v.records[4000] =
        record(1, false, {standard_information(0x20), file_name(Volume::root(), u"g"), resident_data(1)});
    std::vector<std::uint8_t> img = v.image();
    // Free records full of garbage are never parsed.
    for (std::uint64_t n = 100; n < 3900; ++n) img[MFT_LCN * CLUSTER + n * RECORD] = 0xEE;
    MemorySource source(img);
    const std::atomic<bool> cancel{false};
    ScanProgress progress;
    auto t = scan_ntfs(source, NtfsScanRequest{}, cancel, progress);
    ASSERT_TRUE(t.ok()) << t.error().message;
    EXPECT_EQ(t.value().total_files, 2u);
    // The counter covers every read_at call, those for the boot sector and record 0 included.
    EXPECT_LE(source.reads, 8u);
}

// A volume whose table's runs are split over record 0 and an extension record (17) that record 0's
// attribute list names, as on a table fragmented into more runs than one record holds.
std::vector<std::uint8_t> table_in_two_extents(FileRef extension_base) {
    Volume v;
    // Each extent holds 8 clusters, or 32 records, so record 40 can be reached only through the
    // second one.
    v.records[40] =
        record(1, false, {standard_information(0x20), file_name(Volume::root(), u"far"), resident_data(1)});
    std::vector<std::uint8_t> bitmap(8, 0);
    bitmap[0] = 0x21;  // records 0 and 5
    bitmap[2] = 0x02;  // 17
    bitmap[5] = 0x01;  // 40
    // Covers the table's clusters 8 to 15. Record 17 itself lies in the first extent, so it can be
    // read before the second is known. The sizes are 0 because the extent that starts at cluster 0
    // carries them.
    v.records[17] = record(
        1, false, {Attr::nonresident(attr_type::DATA, 8, 15, 0, 0, one_run(8, MFT_LCN + 8))}, extension_base);
    std::vector<std::uint8_t> img = v.image();
    // Replaces the record 0 that image() made. Its run covers only clusters 0 to 7, while its
    // sizes describe all 64 records.
    const std::vector<std::uint8_t> zero =
        record(1, false,
               {standard_information(6),
                attribute_list({{attr_type::STANDARD_INFORMATION, make_ref(0, 1)},
                                {attr_type::DATA, make_ref(0, 1)},
                                {attr_type::DATA, make_ref(17, 1)}}),
                file_name(Volume::root(), u"$MFT", 3),
                Attr::nonresident(attr_type::DATA, 0, 7, 16 * CLUSTER, 64 * RECORD, one_run(8, MFT_LCN)),
                Attr::resident(attr_type::BITMAP, bitmap)});
    std::copy(zero.begin(), zero.end(), img.begin() + MFT_LCN * CLUSTER);
    return img;
}

TEST(NtfsScan, TableRunsInExtensionRecordsOfRecordZero) {
    MemorySource source(table_in_two_extents(make_ref(0, 1)));
    auto mft = read_mft_layout(source);
    ASSERT_TRUE(mft.ok()) << mft.error().message;
    // The extents touch on disk, clusters 4 to 11 and 12 to 19, but stay two runs.
    EXPECT_EQ(mft.value().runs.size(), 2u);
    EXPECT_EQ(mft.value().record_count, 64u);
    const std::atomic<bool> cancel{false};
    ScanProgress progress;
    auto t = scan_ntfs(source, NtfsScanRequest{}, cancel, progress);
    ASSERT_TRUE(t.ok()) << t.error().message;
    EXPECT_EQ(t.value().total_files, 1u);  // record 40 lies in the second extent

    // With a base of record 9, the extension is not record 0's. The layout must then fail rather
    // than settle for the first 32 records.
    MemorySource stranger(table_in_two_extents(make_ref(9, 1)));
    EXPECT_FALSE(read_mft_layout(stranger).ok());
}

TEST(NtfsScan, ThreadsThatShareTheVolumeBuildTheSameTree) {
    Volume v;
    v.record_count = 4096;
    std::uint64_t n = 16;
    for (int d = 0; d < 20; ++d) {
        // A folder and its files take 151 numbers, so the last one used is 3035, within the 4096.
        const std::uint64_t dir = n++;
        v.records[dir] = record(1, true,
                                {standard_information(0x10),
                                 file_name(Volume::root(), u"d" + std::u16string(1, char16_t(u'a' + d)))});
        for (int f = 0; f < 150; ++f)
            v.records[n++] = record(1, false,
                                    {standard_information(0x20), file_name(make_ref(dir, 1), u"f"),
                                     resident_data(static_cast<std::size_t>(f))});
    }
    const std::vector<std::uint8_t> image = v.image();
    const auto run = [&](bool concurrent, std::uint32_t threads) {
        MemorySource source(image, concurrent);
        const std::atomic<bool> cancel{false};
        ScanProgress progress;
        NtfsScanRequest request;
        request.threads = threads;
        auto t = scan_ntfs(source, request, cancel, progress);
        EXPECT_TRUE(t.ok());
        // 20 folders of 150 files; the count must come out whole even when several threads add to
        // it.
        EXPECT_EQ(progress.files, 3000u);
        return std::move(t).value();
    };
    // The baseline denies concurrent reads and passes 0 for threads; the other run allows them and
    // asks for four.
    const ScanTree one = run(false, 0), many = run(true, 4);
    ASSERT_EQ(one.nodes.size(), 21u);
    ASSERT_EQ(many.nodes.size(), 21u);
    EXPECT_EQ(many.total_files, 3000u);
    for (const Node& a : one.nodes[0].children |
                             std::views::transform([&](NodeId id) -> const Node& { return one.nodes[id]; })) {
        // Folders are paired by name because node ids and the order of children may differ between
        // the two runs.
        const Node* b = child(many, many.nodes[0], a.name());
        ASSERT_NE(b, nullptr) << a.name();
        EXPECT_EQ(a.own_size, b->own_size);
        EXPECT_EQ(a.file_count, b->file_count);
    }
}

}  // namespace
}  // namespace vesk::ntfs
