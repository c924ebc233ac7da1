// read_dir over fabricated system answers: the cases Wine cannot produce on a real disk.
#include <gtest/gtest.h>

#include "core/scan_tree.h"
#include "fake_fs_api.h"
#include "fs_test_util.h"
#include "platform_win/fs_win/win_file_system.h"
#include "platform_win/fs_win/win_text.h"
#include "platform_win/system/system_error_text.h"

namespace vesk::fs {

using sys::path_error_text;

namespace {

using testing::FakeEntry;
using testing::FakeFsApi;
using testing::FakeListing;

// The two constants are the Windows attribute bits for an archived file (0x20) and a directory
// (0x10); tests add further bits to them with |.
constexpr std::uint32_t FILE = 0x20;
constexpr std::uint32_t DIR = 0x10;

// Each test lists folders on its own volume: the cluster-size cache lives as long as the process.
const std::atomic<bool> never{false};

// Lists a folder and pairs each entry with the path the file system makes for it. A failed listing
// is recorded as a test failure and gives an empty vector: the ASSERT macros return without a
// value, so they can't be used in a function that returns one.
std::vector<testing::ListedEntry> listed(const WinFileSystem& fs, const std::wstring& folder) {
    auto r = fs.read_dir(folder, never);
    if (!r) {
        ADD_FAILURE() << "listing failed: " << r.error().message;
        return {};
    }
    return testing::with_paths(fs, folder, std::move(r).value());
}

// Each entry takes a different route to its size. Plain files round up to whole clusters, packed
// and sparse ones use the compressed-size answer as it is, and offline or cloud files count as 0
// whatever their logical size. The expected list is in listing order, without "." and "..".
TEST(ReadDirSeam, SizesCompressedSparseOfflineAndPlaceholderFiles) {
    FakeFsApi api;
    // 8 sectors of 512 bytes make a 4096-byte cluster, so "plain" with 4097 bytes needs two
    // clusters, 8192, and "link" with 10 bytes needs one.
    api.clusters[L"Q:\\"] = {true, 8, 512};
    api.listings[L"\\\\?\\Q:\\data\\*"] = FakeListing{{
        {L".", DIR},
        {L"..", DIR},
        {L"packed", FILE | 0x800, 5000},
        {L"holes", FILE | 0x200, 1 << 20},
        {L"lost", FILE | 0x800, 5000},
        {L"offline", FILE | 0x1000, 1 << 30},
        {L"cloud", FILE | 0x40000, 1 << 30},
        {L"cloud2", FILE | 0x400000 | 0x800, 1 << 30},
        {L"link", FILE | 0x400 | 0x800, 10},
        {L"plain", FILE, 4097},
    }};
    // The answer holds the low half, the high half and an error code. 1000 is not a multiple of
    // 4096, which shows that a compressed size is not rounded again.
    api.compressed[L"\\\\?\\Q:\\data\\packed"] = {1000, 0, 0};
    api.compressed[L"\\\\?\\Q:\\data\\holes"] = {0, 1, 0};  // 4 GiB allocated: the high part counts
    // "lost" gets the fake's default answer: 0xFFFFFFFF with an error, so its rounded size counts.
    const WinFileSystem fs(api);
    const auto entries = listed(fs, L"Q:\\data");
    std::vector<std::pair<std::string, std::uint64_t>> sizes;
    for (const auto& e : entries) sizes.emplace_back(e.name, e.size);
    const std::vector<std::pair<std::string, std::uint64_t>> expected = {
        {"packed", 1000}, {"holes", 1ull << 32}, {"lost", 8192}, {"offline", 0},
        {"cloud", 0},     {"cloud2", 0},         {"link", 4096}, {"plain", 8192},
    };
    EXPECT_EQ(sizes, expected);
    // "link" and "cloud2" carry the compressed bit 0x800 too, yet they must not be asked about:
    // the reparse bit 0x400 and the recall bit 0x400000 take precedence over it.
    EXPECT_EQ(api.compressed_queries,
              (std::vector<std::wstring>{L"\\\\?\\Q:\\data\\packed", L"\\\\?\\Q:\\data\\holes",
                                         L"\\\\?\\Q:\\data\\lost"}));
    // Several files needed rounding, but the volume is asked for its geometry once.
    EXPECT_EQ(api.cluster_queries, std::vector<std::wstring>{L"Q:\\"});
}

// Three spellings of one share folder have to end in the same search pattern, since the fake knows
// only that one, and in the same volume root.
TEST(ReadDirSeam, ListsUncSharesThroughTheExtendedFormWithTheShareClusterSize) {
    FakeFsApi api;
    // 32 sectors of 512 bytes give 16384, which differs from the 4096 default, so the size check
    // below proves that the share's own answer was used.
    api.clusters[L"\\\\srv\\pub\\"] = {true, 32, 512};
    api.listings[L"\\\\?\\UNC\\srv\\pub\\dir\\*"] = FakeListing{{{L"a", FILE, 1}, {L"sub", DIR}}};
    const WinFileSystem fs(api);
    for (const std::wstring folder :
         {L"\\\\srv\\pub\\dir", L"//srv/pub/dir", L"\\\\?\\UNC\\srv\\pub\\dir\\"}) {
        const auto entries = listed(fs, folder);
        ASSERT_EQ(entries.size(), 2u);
        EXPECT_EQ(entries[0].size, 16384u);
        EXPECT_EQ(entries[1].is_dir, true);
        EXPECT_EQ(entries[1].descend, true);
        // Only the extended form has '?' as its third character, and its entries are named on the
        // display form. The other two keep the spelling they were given, so the second gives
        // //srv/pub/dir\a.
        const std::wstring base = folder[2] == L'?' ? L"\\\\srv\\pub\\dir\\" : folder + L"\\";
        EXPECT_EQ(entries[0].path, base + L"a") << path_to_text(folder);
    }
    // Three listings lead to one query, because the cluster size is cached under the normalized
    // root.
    EXPECT_EQ(api.cluster_queries, std::vector<std::wstring>{L"\\\\srv\\pub\\"});
}

// Code 3 has two outcomes: if the path still is a directory it is an error, otherwise the folder
// has gone and the listing is empty. Code 2 gives an empty listing at once, and code 5 is reported
// at once.
TEST(ReadDirSeam, ReportsOpenFailuresWithTheSystemText) {
    FakeFsApi api;
    api.open_errors[L"\\\\?\\R:\\locked\\*"] = 5;
    api.open_errors[L"\\\\?\\R:\\gone\\*"] = 3;
    api.open_errors[L"\\\\?\\R:\\odd\\*"] = 3;
    api.directories[L"\\\\?\\R:\\odd"] = true;
    api.open_errors[L"\\\\?\\R:\\none\\*"] = 2;
    const WinFileSystem fs(api);

    auto locked = fs.read_dir(L"\\\\?\\R:\\locked", never);
    ASSERT_FALSE(locked);
    EXPECT_FALSE(locked.error().is_cancelled());
    // The folder was given in extended form, but the message names the display form.
    EXPECT_EQ(locked.error().message, path_error_text(L"R:\\locked", 5));
    EXPECT_TRUE(locked.error().message.ends_with(" (R:\\locked)")) << locked.error().message;

    auto odd = fs.read_dir(L"R:\\odd", never);
    ASSERT_FALSE(odd);
    EXPECT_EQ(odd.error().message, path_error_text(L"R:\\odd", 3));

    EXPECT_TRUE(listed(fs, L"R:\\gone").empty());
    EXPECT_TRUE(listed(fs, L"R:\\none").empty());
    // Only code 3 leads to the extra directory question; "locked" (5) and "none" (2) are decided
    // by the code alone.
    EXPECT_EQ(api.directory_queries, (std::vector<std::wstring>{L"\\\\?\\R:\\odd", L"\\\\?\\R:\\gone"}));
}

// The search hands out two entries and then ends with 5 instead of the normal 18. The result must
// be an error, so that a partial listing can't pass for a complete one.
TEST(ReadDirSeam, DropsAListingThatBreaksOff) {
    FakeFsApi api;
    api.listings[L"\\\\?\\R:\\flaky\\*"] = FakeListing{{{L"a", FILE, 1}, {L"b", FILE, 2}}, 5};
    const WinFileSystem fs(api);
    auto r = fs.read_dir(L"R:\\flaky", never);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().message, path_error_text(L"R:\\flaky", 5));
}

TEST(ReadDirSeam, LooksAtTheCancelFlagEvery256Entries) {
    FakeFsApi api;
    FakeListing big;
    for (int i = 0; i < 1000; ++i) big.entries.push_back({L"f" + std::to_wstring(i), FILE, 1});
    api.listings[L"\\\\?\\R:\\big\\*"] = big;
    const WinFileSystem fs(api);

    // With the flag set beforehand, no search may be opened at all, which is why no pattern is
    // recorded.
    std::atomic<bool> cancel{true};
    EXPECT_TRUE(fs.read_dir(L"R:\\big", cancel).error().is_cancelled());
    EXPECT_TRUE(api.patterns.empty());

    cancel = false;
    // The flag goes up before the eleventh entry is handed out, in the middle of an interval, so
    // the listing runs on to the next check.
    api.on_entry = [&](std::size_t index) {
        if (index == 10) cancel = true;
    };
    auto r = fs.read_dir(L"R:\\big", cancel);
    ASSERT_FALSE(r);
    EXPECT_TRUE(r.error().is_cancelled());
    // The first call handed out nothing, so the count belongs to the second alone: it stopped
    // after 256 entries, not after 11 and not after 1000.
    EXPECT_EQ(api.entries_handed_out, 256u);

    // Both resets are needed: with the callback left in place, entry 10 would raise the flag again
    // and this listing would be cancelled too.
    cancel = false;
    api.on_entry = nullptr;
    EXPECT_EQ(listed(fs, L"R:\\big").size(), 1000u);
}

// An unpaired surrogate has no UTF-8 form, so the shown name gets U+FFFD (the bytes EF BF BD) in
// its place. A path built from that text would name another file, so paths are checked unit by
// unit.
TEST(ReadDirSeam, KeepsEveryUnitOfANameInThePath) {
    FakeFsApi api;
    api.listings[L"\\\\?\\R:\\odd names\\*"] =
        FakeListing{{{std::wstring(L"a\xD800z"), DIR}, {std::wstring(L"\xDC00"), FILE, 1}}};
    const WinFileSystem fs(api);
    const auto entries = listed(fs, L"R:\\odd names");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].name, "a\xEF\xBF\xBDz");
    EXPECT_EQ(entries[0].path, std::wstring(L"R:\\odd names\\a\xD800z"));
    EXPECT_EQ(entries[1].name, "\xEF\xBF\xBD");
    EXPECT_EQ(entries[1].path, std::wstring(L"R:\\odd names\\\xDC00"));
    // The units are kept beside the shown name only where it lost some.
    EXPECT_EQ(entries[0].units, std::wstring(L"a\xD800z"));
    // list_files drops the directory and must still build the file's path from its units.
    const ListFilesResult files = fs.list_files(L"R:\\odd names");
    ASSERT_TRUE(files);
    ASSERT_EQ(files.value().size(), 1u);
    EXPECT_EQ(files.value()[0].path, std::wstring(L"R:\\odd names\\\xDC00"));
}

// Builds a small scan tree by hand and checks that the path of a nested folder is the one a
// listing of its parent gives.
TEST(ReadDirSeam, FolderPathsKeepEveryUnitOfEveryName) {
    FakeFsApi api;
    api.listings[L"\\\\?\\R:\\top\\*"] = FakeListing{{{std::wstring(L"a\xD800"), DIR}}};
    // The literal is split because "b" is a hex digit and would be read as part of the escape
    // \xDC00.
    api.listings[L"\\\\?\\R:\\top\\a\xD800\\*"] = FakeListing{{{std::wstring(L"\xDC00"
                                                                             L"b"),
                                                                DIR}}};
    const WinFileSystem fs(api);
    ScanTree t;
    t.root_path = L"\\\\?\\R:\\top";
    t.join_rule = fs.join_rule();
    t.nodes.resize(3);
    // The first argument is the parent's index, the second the shown name and the third the real
    // units of the name.
    t.nodes[1] = Node(0, "a\xEF\xBF\xBD", std::wstring(L"a\xD800"));
    t.nodes[1].children = {2};
    t.nodes[2] = Node(1,
                      "\xEF\xBF\xBD"
                      "b",
                      std::wstring(L"\xDC00"
                                   L"b"));
    // The root keeps its form; below it, paths are made on the display form, as the listing names them.
    EXPECT_EQ(node_path(t, 0), L"\\\\?\\R:\\top");
    EXPECT_EQ(node_path(t, 2), std::wstring(L"R:\\top\\a\xD800\\\xDC00"
                                            L"b"));
    // Closes the circle: the path made for node 1 must reach the fake's pattern with its lone
    // surrogate intact, and the entry found there must have the path of node 2.
    const auto listed_below = listed(fs, node_path(t, 1));
    ASSERT_EQ(listed_below.size(), 1u);
    EXPECT_EQ(listed_below[0].path, node_path(t, 2));
}

// The scan's staged listing is what read_dir's listing stages to: the same sizes, the same folders
// entered with every unit of their names, and the same failures.
TEST(ReadDirSeam, TheScansListingIsTheStagedListing) {
    FakeFsApi api;
    api.clusters[L"S:\\"] = {true, 8, 512};
    api.listings[L"\\\\?\\S:\\mix\\*"] = FakeListing{{
        {L".", DIR},
        {L"..", DIR},
        {L"packed", FILE | 0x800, 5000},
        {L"plain", FILE, 4097},
        {std::wstring(L"a\xD800z"), DIR},
        {L"System Volume Information", DIR},
        {L"junction", DIR | 0x400},
        {L"sub", DIR},
        {std::wstring(L"\xDC00"), FILE, 1},
    }};
    api.compressed[L"\\\\?\\S:\\mix\\packed"] = {1000, 0, 0};
    api.listings[L"\\\\?\\S:\\broken\\*"] = FakeListing{{{L"f", FILE, 1}}, 5};
    api.open_errors[L"\\\\?\\S:\\denied\\*"] = 5;
    api.open_errors[L"\\\\?\\S:\\gone\\*"] = 3;
    const WinFileSystem fs(api);
    // The four folders cover a full listing, one that breaks off, one that can't be opened and one
    // that has gone; the last is an empty success in both forms.
    for (const wchar_t* folder : {L"S:\\mix", L"S:\\broken", L"S:\\denied", L"S:\\gone"}) {
        ReadDirResult listing = fs.read_dir(folder, never);
        const StagedListingResult staged = fs.stage_dir(folder, never);
        ASSERT_EQ(staged.ok(), listing.ok()) << wide_to_text(folder);
        if (!listing) {
            EXPECT_EQ(staged.error().message, listing.error().message);
            continue;
        }
        const StagedListing expected = stage_listing(listing.value());
        EXPECT_EQ(staged.value().own_size, expected.own_size);
        EXPECT_EQ(staged.value().files, expected.files);
        ASSERT_EQ(staged.value().names.size(), expected.names.size());
        for (std::size_t i = 0; i < expected.names.size(); ++i) {
            EXPECT_EQ(staged.value().names[i].text(), expected.names[i].text());
            EXPECT_EQ(staged.value().names[i].units(), expected.names[i].units());
        }
    }
    const StagedListing mix = fs.stage_dir(L"S:\\mix", never).value();
    // "packed" counts its compressed 1000, "plain" rounds 4097 up to 8192 and the one-byte file
    // takes a cluster of 4096, 13288 together.
    EXPECT_EQ(mix.own_size, 1000u + 8192u + 4096u);
    ASSERT_EQ(mix.names.size(), 2u);  // not the system's folder, not the junction
    EXPECT_EQ(mix.names[0].units(), std::wstring(L"a\xD800z"));
    EXPECT_EQ(mix.names[1].text(), "sub");
}

// Staging hands every file to the collector with the size the sums use and its last write, the
// name's own units kept where the text can't spell them; a listing that breaks off is discarded.
TEST(ReadDirSeam, StagingCollectsEachFileWithItsLastWrite) {
    FakeFsApi api;
    api.clusters[L"S:\\"] = {true, 8, 512};
    // FILETIME counts 100-nanosecond ticks from 1601, so the 10,000,000 added to the first file is
    // one second. The collector reports Unix seconds: 946,684,800 for this constant and one more
    // for "Big.ISO".
    constexpr std::uint64_t TICKS_2000 = 125'911'584'000'000'000;  // 2000-01-01T00:00:00Z
    api.listings[L"\\\\?\\S:\\t\\*"] = FakeListing{{
        {L"Big.ISO", FILE, 9000, TICKS_2000 + 10'000'000},
        {std::wstring(L"odd\xDC00.txt"), FILE, 1, TICKS_2000},
    }};
    api.listings[L"\\\\?\\S:\\broken\\*"] = FakeListing{{{L"lost.iso", FILE, 99999, TICKS_2000}}, 5};
    const WinFileSystem fs(api);
    const std::atomic<bool> never{false};
    FileCollector files;
    // Each listing is bracketed: begin first, then commit if staging succeeded or discard if it
    // failed. Files handed over before a failure count only if they are committed.
    files.begin_listing(1, 1);
    ASSERT_TRUE(fs.stage_dir(L"S:\\t", never, files).ok());
    files.commit_listing();
    files.begin_listing(2, 2);
    ASSERT_FALSE(fs.stage_dir(L"S:\\broken", never, files).ok());
    files.discard_listing();
    const FileStats stats = std::move(files).finish();
    // "lost.iso" would be the largest file by far, so two entries here show that the discarded
    // listing left nothing behind.
    ASSERT_EQ(stats.largest.size(), 2u);
    EXPECT_EQ(stats.largest[0].name.text(), "Big.ISO");
    // 9000 bytes need three clusters of 4096.
    EXPECT_EQ(stats.largest[0].size, 12288u);
    EXPECT_EQ(stats.largest[0].modified, 946'684'801);
    EXPECT_EQ(stats.largest[1].name.units(), std::wstring(L"odd\xDC00.txt"));
    EXPECT_EQ(stats.largest[1].modified, 946'684'800);
    ASSERT_EQ(stats.types.size(), 2u);
    // The extension is lower-cased from "Big.ISO". A count of 1 shows that "lost.iso" did not
    // reach the type totals either.
    EXPECT_EQ(stats.types[0].extension, "iso");
    EXPECT_EQ(stats.types[0].files, 1u);
}

// A relative path has no volume root to ask about, so its files round to 4096 and no query is
// made. Its pattern also goes without the extended prefix.
TEST(ReadDirSeam, UsesTheDefaultClusterWithoutAVolumeRoot) {
    FakeFsApi api;
    api.listings[L"relative\\*"] = FakeListing{{{L"a", FILE, 1}}};
    api.listings[L"\\\\?\\T:\\*"] = FakeListing{{{L"a", FILE, 1}}};
    api.listings[L"\\\\?\\t:\\*"] = FakeListing{{{L"a", FILE, 1}}};
    api.clusters[L"T:\\"] = {true, 1, 512};
    const WinFileSystem fs(api);
    EXPECT_EQ(listed(fs, L"relative")[0].size, 4096u);
    EXPECT_EQ(listed(fs, L"relative")[0].path, L"relative\\a");
    EXPECT_TRUE(api.cluster_queries.empty());
    // A drive root is listed with the pattern \\?\T:\* and its cluster size looked up under T:\ once.
    EXPECT_EQ(listed(fs, L"T:\\")[0].size, 512u);
    // The pattern keeps the lower-case letter, but the cluster size is shared with T:\, so no
    // second query follows. The path gets no extra separator, as the folder already ends in a
    // slash.
    EXPECT_EQ(listed(fs, L"t:/")[0].path, L"t:/a");
    EXPECT_EQ(api.cluster_queries, std::vector<std::wstring>{L"T:\\"});
}

// The cache outlives the test, so these root names must not be used by another test in the
// process, or the query count would be off.
TEST(ClusterSizeFor, AsksOncePerRootAndKeepsFailures) {
    FakeFsApi api;
    api.clusters[L"\\\\cache\\ok\\"] = {true, 16, 4096};
    // 65536 times 65536 is 2^32, one more than 32 bits can hold, so the answer is rejected and the
    // default 4096 is used.
    api.clusters[L"\\\\cache\\huge\\"] = {true, 65536, 65536};
    EXPECT_EQ(cluster_size_for("\\\\cache\\ok\\", api), 65536u);
    EXPECT_EQ(cluster_size_for("\\\\cache\\ok\\", api), 65536u);
    // No geometry is set for this root, so the fake gives its default answer and the size falls
    // back to 4096.
    EXPECT_EQ(cluster_size_for("\\\\cache\\failed\\", api), 4096u);
    EXPECT_EQ(cluster_size_for("\\\\cache\\failed\\", api), 4096u);
    EXPECT_EQ(cluster_size_for("\\\\cache\\huge\\", api), 4096u);
    // Five calls cover three roots. The failed root is asked once as well: its fallback is cached
    // like a real answer.
    EXPECT_EQ(api.cluster_queries.size(), 3u);
}

}  // namespace
}  // namespace vesk::fs
