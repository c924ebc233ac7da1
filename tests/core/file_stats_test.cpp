/*
 * Checks the statistics gathered about files during a scan: the extension and category of a name,
 * the lists of largest files, and the totals by type. A FileCollector takes files between
 * begin_listing and commit_listing, or drops them with discard_listing; collectors are then merged
 * and finish turns the result into FileStats. Much of the work here is to show that the outcome
 * does not depend on how files were split over workers, on the order of merges or on shared
 * floors. For this the lists are compared with a plain sort of all files. The last tests remove
 * files and folders from finished statistics.
 */
#include "core/file_stats.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "core/saturating.h"
#include "core/scan_tree.h"
#include "core/unicode.h"
#include "support/fake_file_system.h"
#include "support/scan_once.h"

namespace vesk {
namespace {

using testing::FakeFileSystem;
using testing::scan_once;

// A dot at the very start does not begin an extension, so ".profile" has none, but in "..x" the
// last dot is the second character and "x" counts. A dot at the end gives an empty extension, the
// same as no dot.
TEST(ExtensionOf, IsTheTextAfterTheLastDotLowerCasedByTheFullTable) {
    struct Case {
        std::string_view name, extension;
    };
    const Case cases[] = {
        {"report.pdf", "pdf"}, {"A.TXT", "txt"},
        {"x.tar.gz", "gz"},    {"a.", ""},
        {".profile", ""},      {"..x", "x"},
        {"README", ""},        {"", ""},
        {".a.B", "b"},         {"\xC3\x84.\xC3\x89XT", "\xC3\xA9xt"},  // Ä.ÉXT
        {"song.MP3", "mp3"},   {"x.\xE1\xBA\x9E", "\xC3\x9F"},         // ẞ lower-cases to ß
        {"a.b c", "b c"},      {"v.\xCE\xA3", "\xCF\x83"},             // Σ alone lower-cases to σ
    };
    for (const Case& c : cases) EXPECT_EQ(extension_of(c.name), c.extension) << c.name;
}

// In "a.bcdefgh", nine bytes long, the window covers bytes 1 to 8 and the dot is its first byte.
// One letter more, as in "a.bcdefghi", moves the window to bytes 2 to 9 and leaves the dot just
// outside. In ".bcdefgh" the dot is inside the window but at the name's start, so it must not
// count.
TEST(FileCollector, FindsEachFileTypeAsExtensionOfDoes) {
    // The collector finds a name's last dot among its last eight bytes at once: dots on either side
    // of that window, at its edges, at the name's start, and names shorter than it.
    const std::vector<std::string> names = {"",
                                            ".",
                                            "..",
                                            "a.",
                                            ".profile",
                                            ".a.b",
                                            "a.b",
                                            "ab.cdefgh",
                                            "a.bcdefgh",
                                            "abcdefgh",
                                            ".bcdefgh",
                                            "abcdefg.",
                                            "abcdefgh.",
                                            "a.bcdefghi",
                                            "abcdefgh.i",
                                            "x.y.zzzzzzzz",
                                            "x.yyyyyyy.z",
                                            "libfoo.so.6",
                                            "README",
                                            "Makefile.AM",
                                            "photo.JPEG",
                                            "s.tar.gz",
                                            "long name with spaces.jpeg2000",
                                            "z.\xC3\x89T\xC3\x89",
                                            "a.\xC3\x89",
                                            "\xC3\xA9t\xC3\xA9.\xC3\x89T\xC3\x89\xC3\x89",
                                            "dots.in.the.middle.of.a.long.name",
                                            "twelve.chars",
                                            "1234567.abc",
                                            "12345678.ab"};
    for (const std::string& name : names) {
        // One collector per name, so the only type it reports has to be that name's. A file
        // without an extension still makes a type, with an empty extension.
        FileCollector c;
        c.begin_listing(1, 1);
        c.add(name, {}, 4096, 0);
        c.commit_listing();
        const FileStats stats = std::move(c).finish();
        ASSERT_EQ(stats.types.size(), 1u) << name;
        EXPECT_EQ(stats.types[0].extension, extension_of(name)) << name;
    }
}

#ifndef _WIN32
TEST(FileCollector, NamesAsBytesAreKeptAsTheirWellFormedTextAndTheirBytes) {
    // Bytes that are not UTF-8 in the name's body, in its extension, a lone dot after them, and names
    // that are well-formed, as bytes that a POSIX listing hands over unchecked.
    const std::vector<std::string> names = {"plain.txt",        "caf\xC3\xA9.txt", "bad\xFF.txt",
                                            "x.\xFF\xFE",       "x.t\xC3",         "\xC3.",
                                            "\xEF\xBF\xBD.png", "\xE2\x82.JPG",    "y.\xC3\x89XT"};
    // Both collectors get the same files. One receives the raw bytes and has to work out the text
    // itself; the other receives text already made well-formed, with the raw bytes beside it only
    // where they differ.
    FileCollector bytes, checked;
    for (FileCollector* c : {&bytes, &checked}) {
        c->begin_listing(1, 1);
        for (std::size_t i = 0; i < names.size(); ++i) {
            const std::string& raw = names[i];
            // Sizes are all different, so the order of the largest files is fixed and the two
            // lists can be compared index by index.
            const std::uint64_t size = 4096 * (i + 1);
            if (c == &bytes)
                c->add_bytes(raw, size, 0);
            else if (sanitize_utf8(raw) == raw)
                c->add(raw, {}, size, 0);
            else
                c->add(sanitize_utf8(raw), raw, size, 0);
        }
        c->commit_listing();
    }
    const FileStats a = std::move(bytes).finish(), b = std::move(checked).finish();
    ASSERT_EQ(a.largest.size(), names.size());
    for (std::size_t i = 0; i < a.largest.size(); ++i) {
        EXPECT_EQ(a.largest[i].name.text(), b.largest[i].name.text());
        EXPECT_EQ(a.largest[i].name.units(), b.largest[i].name.units());
    }
    // Types must match in extension and in bytes. For example "txt" takes the first three names,
    // one of them ill-formed before its dot: 4096 * (1 + 2 + 3) = 24576.
    ASSERT_EQ(a.types.size(), b.types.size());
    for (std::size_t i = 0; i < a.types.size(); ++i)
        EXPECT_EQ(std::tie(a.types[i].extension, a.types[i].size),
                  std::tie(b.types[i].extension, b.types[i].size));
}
#endif

TEST(CategoryOf, MapsCommonExtensionsAndLeavesTheRestOther) {
    struct Case {
        std::string_view extension;
        FileCategory category;
    };
    using enum FileCategory;
    // Lookups expect what extension_of returns, already lower-cased and without the dot. An empty
    // or unknown extension is not an error but falls into Other.
    const Case cases[] = {
        {"mp4", Video},      {"mkv", Video},      {"mp3", Audio},       {"flac", Audio},
        {"jpg", Images},     {"png", Images},     {"heic", Images},     {"pdf", Documents},
        {"docx", Documents}, {"xlsx", Documents}, {"zip", Archives},    {"7z", Archives},
        {"gz", Archives},    {"iso", DiskImages}, {"vhdx", DiskImages}, {"vmdk", DiskImages},
        {"exe", Programs},   {"dll", Programs},   {"so", Programs},     {"cpp", Code},
        {"txt", Code},       {"json", Code},      {"", Other},          {"xyz", Other},
        {"MP4", Other},  // the table holds lower-cased extensions only
    };
    for (const Case& c : cases) EXPECT_EQ(category_of(c.extension), c.category) << c.extension;
    EXPECT_EQ(category_name(DiskImages), "disk images");
    EXPECT_EQ(category_name(Code), "code and text");
    EXPECT_EQ(category_name(Other), "other");
}

// One file as a test describes it.
struct File {
    // Also the source of the folder's tie key: the helpers turn folder 0 into the path "a", folder
    // 1 into "b" and so on.
    NodeId folder;
    std::string name;
    std::uint64_t size;
};

// The lists by their plain definition: every file sorted by the order that keeps them, the first
// `cap` kept, and those sorted as shown.
std::vector<std::tuple<std::uint64_t, std::string, NodeId>> best(std::vector<File> files, std::size_t cap) {
    // Must be built exactly as collect builds the key it passes to begin_listing, or ties between
    // folders would fall differently here and in the collector.
    const auto key = [](const File& f) {
        return folder_tie_key(PlatformPath(1, static_cast<PathChar>('a' + f.folder)));
    };
    // Inverting the size puts the largest first in an ascending sort. Among equal sizes
    // file_tie_order comes before the folder key and the name, so this order, not the alphabet,
    // decides which files make the cut.
    std::sort(files.begin(), files.end(), [&](const File& a, const File& b) {
        return std::tuple(~a.size, file_tie_order(a.name, {}), key(a), a.name) <
               std::tuple(~b.size, file_tie_order(b.name, {}), key(b), b.name);
    });
    // Without the min, resize would pad a short list with blank files.
    files.resize(std::min(cap, files.size()));
    // The second sort changes only the order, not the choice: the kept files are now shown by
    // size, then name, then folder. Sorting this way before the cut could keep other files.
    std::sort(files.begin(), files.end(), [&](const File& a, const File& b) {
        return std::tuple(~a.size, a.name, key(a)) < std::tuple(~b.size, b.name, key(b));
    });
    std::vector<std::tuple<std::uint64_t, std::string, NodeId>> out;
    for (const File& f : files) out.emplace_back(f.size, f.name, f.folder);
    return out;
}

// Gives a collector's list the same tuple shape as best, in the order found, so that a wrong order
// fails as well as a wrong choice.
std::vector<std::tuple<std::uint64_t, std::string, NodeId>> shown(const std::vector<LargeFile>& files) {
    std::vector<std::tuple<std::uint64_t, std::string, NodeId>> out;
    for (const LargeFile& f : files) out.emplace_back(f.size, std::string(f.name.text()), f.folder);
    return out;
}

// Collects `files` split over `parts` collectors (as scan workers would hold them, sharing their
// floors), merged at the end.
FileStats collect(const std::vector<File>& files, std::size_t parts) {
    // There must be at least one part: files are dealt out by i % parts, and worker 0 takes in the
    // others. With 3 parts, worker 0 gets files 0, 3, 6 and so on.
    std::vector<FileCollector> workers(parts);
    SharedFloors floors;
    for (FileCollector& w : workers) w.share_floors(floors);
    for (std::size_t i = 0; i < files.size(); ++i) {
        FileCollector& w = workers[i % parts];
        const File& f = files[i];
        // Each file is a listing of its own, so the same folder is opened many times and by
        // several workers. The folder's key must then be the same everywhere.
        w.begin_listing(f.folder, folder_tie_key(PlatformPath(1, static_cast<PathChar>('a' + f.folder))));
        w.add(f.name, {}, f.size, static_cast<std::int64_t>(f.size));
        w.commit_listing();
    }
    // Merging moves the other workers' contents into the first, so only that one may be finished.
    for (std::size_t i = 1; i < parts; ++i) workers[0].merge(std::move(workers[i]));
    return std::move(workers[0]).finish();
}

TEST(FileCollector, KeepsTheLargestFilesWithTiesBrokenTheSameWayWhateverTheSplit) {
    // Many files of one size, named alike in several folders: only the tie rules decide.
    std::vector<File> files;
    // Makes 3500 files, 500 of them with 8192 bytes. Names repeat after 350: i = 2 and i = 352
    // both give "f2.bin" with the same size in the same folder, so exact duplicates must be kept
    // as separate files.
    for (NodeId folder = 0; folder < 5; ++folder)
        for (int i = 0; i < 700; ++i)
            files.push_back({folder, "f" + std::to_string(i % 350) + (i % 3 == 0 ? ".log" : ".bin"),
                             i % 7 == 0 ? std::uint64_t{8192} : std::uint64_t{4096}});
    const auto expected = best(files, MAX_LARGEST_FILES);
    // One part is the case without any merge; 3 and 8 must give the same lists.
    for (const std::size_t parts : {1, 3, 8}) {
        const FileStats stats = collect(files, parts);
        EXPECT_EQ(shown(stats.largest), expected) << parts;
        ASSERT_EQ(stats.types.size(), 2u);
        for (const TypeStats& t : stats.types) {
            std::vector<File> of_type;
            for (const File& f : files)
                if (extension_of(f.name) == t.extension) of_type.push_back(f);
            // A type's list follows the same rules as the overall one, but with its own cap and
            // only among files of that type. The file count has no cap.
            EXPECT_EQ(shown(t.largest), best(of_type, MAX_TYPE_FILES)) << t.extension << " " << parts;
            EXPECT_EQ(t.files, of_type.size());
        }
    }
}

TEST(FileCollector, AMergedCollectorKeepsCollectingAndIsRemappedWhole) {
    // Merged collections are taken apart later: adding, remapping or merging again must see them.
    std::vector<File> files;
    for (NodeId folder = 0; folder < 6; ++folder)
        for (int i = 0; i < 400; ++i)
            files.push_back({folder, "g" + std::to_string(i % 150) + (i % 2 ? ".a" : ".b"),
                             4096 * static_cast<std::uint64_t>(1 + (i * 7 + folder) % 5)});
    // Folder ids are shifted by 10 but the tie key still comes from the unshifted folder. After
    // the remap below, ids and keys agree with what best computes from the plain File.
    const auto add_to = [](FileCollector& c, const File& f) {
        c.begin_listing(f.folder + 10,
                        folder_tie_key(PlatformPath(1, static_cast<PathChar>('a' + f.folder))));
        c.add(f.name, {}, f.size, 0);
        c.commit_listing();
    };
    FileCollector first, second, third;
    for (std::size_t i = 0; i < files.size(); ++i)
        add_to(i % 3 == 0 ? first : i % 3 == 1 ? second : third, files[i]);
    // The merge is nested on purpose: second goes into first, and first into a new collector that
    // has not collected anything yet.
    first.merge(std::move(second));
    FileCollector later;
    later.merge(std::move(first));
    // Sizes here reach 6 * 4096, while the earlier files stop at 5 * 4096. The 50 files of that
    // top size must therefore lead the lists although they arrive after a merge.
    for (int i = 0; i < 300; ++i) {  // after the merge, into the merged one
        files.push_back({2, "late" + std::to_string(i) + ".a", 4096 * static_cast<std::uint64_t>(1 + i % 6)});
        add_to(later, files.back());
    }
    later.merge(std::move(third));
    // Undoes the shift, so folder 12 becomes 2 again. It runs after the last merge; files merged
    // in later would still carry shifted ids.
    later.remap_folders([](NodeId id) { return std::optional<NodeId>(id - 10); });
    const FileStats stats = std::move(later).finish();
    EXPECT_EQ(shown(stats.largest), best(files, MAX_LARGEST_FILES));
    ASSERT_EQ(stats.types.size(), 2u);
    for (const TypeStats& t : stats.types) {
        std::vector<File> of_type;
        for (const File& f : files)
            if (extension_of(f.name) == t.extension) of_type.push_back(f);
        EXPECT_EQ(shown(t.largest), best(of_type, MAX_TYPE_FILES)) << t.extension;
        EXPECT_EQ(t.files, of_type.size());
    }
}

TEST(FileCollector, PastTheExtensionCapTheRestIsSummedAndMemoryStaysBounded) {
    FileCollector c;
    std::uint64_t total = 0, count = 0;
    std::size_t memory_at_cap = 0;
    // Each round brings a new extension with three files of 100, 101 and 102 bytes, for three
    // times as many extensions as are kept by name.
    for (int i = 0; i < 3 * static_cast<int>(MAX_EXTENSIONS); ++i) {
        c.begin_listing(static_cast<NodeId>(i), static_cast<std::uint64_t>(i));
        for (int k = 0; k < 3; ++k) {
            c.add("n" + std::to_string(k) + "." + std::to_string(i), {}, 100 + static_cast<std::uint64_t>(k),
                  0);
            total += 100 + static_cast<std::uint64_t>(k);
            ++count;
        }
        c.commit_listing();
        // Measured at the end of round MAX_EXTENSIONS + 10, when eleven extensions are already
        // past the cap, so the memory for the summed rest is part of the baseline.
        if (i == static_cast<int>(MAX_EXTENSIONS) + 10) memory_at_cap = c.memory_bytes();
    }
    // Past the cap, more extensions add nothing but sums.
    EXPECT_LE(c.memory_bytes(), memory_at_cap + memory_at_cap / 8);
    const FileStats stats = std::move(c).finish();
    // The extra entry is the one that sums the extensions past the cap.
    ASSERT_EQ(stats.types.size(), MAX_EXTENSIONS + 1);
    const auto other = std::find_if(stats.types.begin(), stats.types.end(),
                                    [](const TypeStats& t) { return t.other_extensions; });
    ASSERT_NE(other, stats.types.end());
    // Two thirds of the extensions come after the cap, with three files each.
    EXPECT_EQ(other->files, 3 * (2 * MAX_EXTENSIONS));
    EXPECT_EQ(type_name(*other), "other extensions");
    EXPECT_LE(other->largest.size(), MAX_TYPE_FILES);
    std::uint64_t sum = 0, files = 0;
    // Named types and the rest together must give back all bytes and files: the cap may cost
    // detail but no totals.
    for (const TypeStats& t : stats.types) sum += t.size, files += t.files;
    EXPECT_EQ(sum, total);
    EXPECT_EQ(files, count);
    EXPECT_EQ(stats.largest.size(), MAX_LARGEST_FILES);
}

TEST(FileCollector, SharedFloorsNeverChangeTheListsPastTheExtensionCap) {
    // Workers that meet the extensions in different orders name different ones past the cap: a
    // type one of them names may be summed under "other extensions" by another, or in the merge.
    // Whatever the floors leave out must be what the lists would not have kept anyway.
    std::vector<std::vector<File>> per_worker(3);
    for (std::size_t w = 0; w < per_worker.size(); ++w)
        for (int i = 0; i < static_cast<int>(MAX_EXTENSIONS) + 600; ++i) {
            // Each worker starts at its own extension, and the first few are common to all.
            const int ext = (i + static_cast<int>(w) * 300) % (static_cast<int>(MAX_EXTENSIONS) + 900);
            // Extensions 0 to 7 come with 150 files per worker that meets them, enough to make
            // choices within a type; the others bring two. Worker 2 starts at extension 600, wraps
            // at MAX_EXTENSIONS + 900 and ends at 299, so it meets the low numbers late.
            for (int k = 0; k < (ext < 8 ? 150 : 2); ++k)
                per_worker[w].push_back({static_cast<NodeId>(w),
                                         "f" + std::to_string(k) + "." + std::to_string(ext),
                                         4096 * static_cast<std::uint64_t>(1 + (i * 31 + k * 17 + w) % 97)});
        }
    // One worker fills a type's list first; another then meets files of exactly its floor's size
    // (one of which must still enter, by its name) and just below it.
    for (int i = 0; i < 100; ++i)
        per_worker[0].insert(per_worker[0].begin() + i, {0, "z" + std::to_string(i) + ".dat",
                                                         4096 * static_cast<std::uint64_t>(100 + i)});
    // Listings hold 50 files, so position 50 opens worker 1's second listing, by which time worker
    // 0 has committed z0 to z99. a0 and a2 have 4096 * 100 bytes, exactly the size of z0, while a1
    // and a3 have 4096 * 99.
    for (int i = 0; i < 4; ++i)  // in its second listing, once the first worker's list is full
        per_worker[1].insert(
            per_worker[1].begin() + 50 + i,
            {1, "a" + std::to_string(i) + ".dat", 4096 * static_cast<std::uint64_t>(100 - i % 2)});
    // The two runs differ only in whether the workers share floors. Dealing and merging stay the
    // same, since the order decides which extensions get a name of their own.
    const auto run = [&](bool share) {
        std::vector<FileCollector> workers(per_worker.size());
        SharedFloors floors;
        if (share)
            for (FileCollector& c : workers) c.share_floors(floors);
        // Interleaved listing by listing, as workers running at once would be.
        for (std::size_t i = 0; i < per_worker[0].size() || i < per_worker[1].size(); i += 50)
            for (std::size_t w = 0; w < workers.size(); ++w) {
                workers[w].begin_listing(static_cast<NodeId>(w), w);
                // A worker that has run out adds nothing and commits an empty listing. The outer
                // bound needs only workers 0 and 1, as worker 2 has a hundred files fewer than
                // worker 0.
                for (std::size_t k = i; k < std::min(i + 50, per_worker[w].size()); ++k) {
                    const File& f = per_worker[w][k];
                    workers[w].add(f.name, {}, f.size, 0);
                }
                workers[w].commit_listing();
            }
        for (std::size_t w = 1; w < workers.size(); ++w) workers[0].merge(std::move(workers[w]));
        return std::move(workers[0]).finish();
    };
    // Floors may save work but must not show: lists, totals and even the split between named and
    // other extensions have to be equal.
    const FileStats alone = run(false), shared = run(true);
    EXPECT_EQ(shown(shared.largest), shown(alone.largest));
    ASSERT_EQ(shared.types.size(), alone.types.size());
    for (std::size_t i = 0; i < alone.types.size(); ++i) {
        const TypeStats &a = alone.types[i], &b = shared.types[i];
        EXPECT_EQ(std::tie(a.extension, a.other_extensions, a.size, a.files),
                  std::tie(b.extension, b.other_extensions, b.size, b.files));
        EXPECT_EQ(shown(b.largest), shown(a.largest)) << type_name(a);
    }
}

TEST(FileCollector, ADiscardedListingLeavesNoTrace) {
    // Commits after each file, so the lists have been through many commits before the discarded
    // listing begins.
    const auto fill = [](FileCollector& c) {
        for (int i = 0; i < 1200; ++i) {
            c.begin_listing(1, 1);
            c.add("a" + std::to_string(i) + ".dat", {}, 1000 + static_cast<std::uint64_t>(i), 5);
            c.commit_listing();
        }
    };
    FileCollector kept, discarded;
    fill(kept);
    fill(discarded);
    // Files that would push every kept file out, and a type never met before.
    discarded.begin_listing(2, 2);
    // At 1,000,000 bytes these dwarf the kept files, which end at 2199, and they share their
    // extension. An entry or a total that was not rolled back would show at once.
    for (int i = 0; i < 1100; ++i) discarded.add("b" + std::to_string(i) + ".dat", {}, 1'000'000, 6);
    discarded.add("new.kind", {}, 7, 6);
    discarded.discard_listing();
    const FileStats a = std::move(kept).finish(), b = std::move(discarded).finish();
    EXPECT_EQ(shown(a.largest), shown(b.largest));
    // Only "dat" is left: the type first met in the discarded listing must vanish whole, not stay
    // behind with zero files.
    ASSERT_EQ(b.types.size(), 1u);
    EXPECT_EQ(b.types[0].size, a.types[0].size);
    EXPECT_EQ(b.types[0].files, 1200u);
    EXPECT_EQ(shown(b.types[0].largest), shown(a.types[0].largest));
}

// The type totals add up to the root's file bytes, and every listed file is where it says.
void expect_totals_add_up(const ScanTree& tree) {
    std::uint64_t size = 0, files = 0;
    // Adds with sat_add on both sides, so that sums too large for 64 bits would stop at the same
    // limit instead of wrapping to different values.
    for (const TypeStats& t : tree.file_stats.types) size = sat_add(size, t.size), files += t.files;
    std::uint64_t own = 0;
    for (const Node& n : tree.nodes) own = sat_add(own, n.own_size);
    EXPECT_EQ(size, own);
    EXPECT_EQ(size, tree.root_node().size);
    EXPECT_EQ(files, tree.total_files);
}

TEST(RunScan, CollectsTheSameFilesWithOneWorkerOrEight) {
    FakeFileSystem fs;
    // Makes 2400 files of 1 to 13 blocks of 4096 bytes. Many share a size, so the order among
    // equal files matters when eight workers meet them in varying order. The rest of f % 5 makes
    // some types large and gives others only 40 files.
    for (int d = 0; d < 40; ++d)
        for (int f = 0; f < 60; ++f)
            fs.add_file("d" + std::to_string(d) + "/s" + std::to_string(d % 4) + "/f" + std::to_string(f) +
                            (f % 5 == 0   ? ".MP4"
                             : f % 5 == 1 ? ".txt"
                             : f % 5 == 2 ? ""
                                          : ".x" + std::to_string(f)),
                        4096 * static_cast<std::uint64_t>(1 + (d * 7 + f) % 13));
    // A folder that can't be read is part of the scan, and the totals must still add up with it in
    // the tree.
    fs.add_folder("locked", "!fail Access is denied.");
    const ScanTree one = scan_once(fs, fs.root(), 1);
    const ScanTree eight = scan_once(fs, fs.root(), 8);
    expect_totals_add_up(one);
    expect_totals_add_up(eight);
    // Node ids differ with the order folders were taken: compare by path.
    const auto by_path = [](const ScanTree& t, const std::vector<LargeFile>& files) {
        std::vector<std::tuple<std::uint64_t, std::string, PlatformPath, std::int64_t>> out;
        for (const LargeFile& f : files)
            out.emplace_back(f.size, std::string(f.name.text()), node_path(t, f.folder), f.modified);
        return out;
    };
    EXPECT_EQ(by_path(one, one.file_stats.largest), by_path(eight, eight.file_stats.largest));
    // Must hold before the loop, which reads the types of both scans by the same index.
    ASSERT_EQ(one.file_stats.types.size(), eight.file_stats.types.size());
    for (std::size_t i = 0; i < one.file_stats.types.size(); ++i) {
        const TypeStats &a = one.file_stats.types[i], &b = eight.file_stats.types[i];
        EXPECT_EQ(std::tie(a.extension, a.size, a.files), std::tie(b.extension, b.size, b.files));
        EXPECT_EQ(by_path(one, a.largest), by_path(eight, b.largest)) << a.extension;
    }
    ASSERT_FALSE(one.file_stats.largest.empty());
    const LargeFile& top = one.file_stats.largest.front();
    EXPECT_EQ(top.size, 13u * 4096);
    // The expected time is 1,600,000,000 plus the file's size in bytes, so a time that got
    // attached to the wrong file would be noticed unless both had the same size.
    EXPECT_EQ(top.modified, 1'600'000'000 + 13 * 4096);
    EXPECT_EQ(one.file_stats.types.front().extension, "mp4");  // lower-cased, and the largest type
}

TEST(RemoveFileFromStats, LeavesTheListsAndLowersItsType) {
    FileCollector c;
    c.begin_listing(3, 3);
    c.add("big.iso", {}, 9000, 0);
    c.add("small.iso", {}, 1000, 0);
    c.add("notes", {}, 500, 0);
    c.commit_listing();
    FileStats stats = std::move(c).finish();
    // The file is named by folder, name and size together. The removal must reach three places:
    // the overall list, its type's list and its type's totals, here from 10000 bytes in two files
    // to 1000 in one.
    remove_file_from_stats(stats, 3, "big.iso", 9000);
    ASSERT_EQ(stats.largest.size(), 2u);
    EXPECT_EQ(stats.largest[0].name.text(), "small.iso");
    ASSERT_EQ(stats.types.size(), 2u);
    EXPECT_EQ(stats.types[0].extension, "iso");
    EXPECT_EQ(stats.types[0].size, 1000u);
    EXPECT_EQ(stats.types[0].files, 1u);
    EXPECT_EQ(stats.types[0].largest.size(), 1u);
    // The flag stays true as long as a removal could be taken off its type exactly.
    EXPECT_TRUE(stats.type_totals_current);
    // The last of a type takes the type with it; one no type holds can't be counted.
    remove_file_from_stats(stats, 3, "notes", 500);
    EXPECT_EQ(stats.types.size(), 1u);
    EXPECT_TRUE(stats.type_totals_current);
    // No type "tmp" exists, so there is nothing to take the 10 bytes from. The flag then tells
    // readers that the type totals no longer match the files.
    remove_file_from_stats(stats, 3, "ghost.tmp", 10);
    EXPECT_FALSE(stats.type_totals_current);
}

TEST(RemoveFolderFromStats, DropsTheFilesBelowItAndSaysTheTotalsAreTheScans) {
    FakeFileSystem fs(R"(
        keep/a.bin   8192
        gone/b.bin   4096
        gone/sub/c.bin 12288
        gone/empty/
    )");
    ScanTree tree = scan_once(fs, fs.root(), 2);
    NodeId gone = 0, empty = 0;
    // Ids depend on the order in which the two workers took the folders, so they are looked up by
    // name.
    for (NodeId id = 0; id < tree.nodes.size(); ++id) {
        if (tree.nodes[id].name() == "gone") gone = id;
        if (tree.nodes[id].name() == "empty") empty = id;
    }
    // The empty folder goes first, because the flag can show that nothing changed only while it is
    // still true.
    remove_folder_from_stats(tree.file_stats, tree, empty);
    EXPECT_TRUE(tree.file_stats.type_totals_current);  // held nothing
    EXPECT_EQ(tree.file_stats.largest.size(), 3u);
    // c.bin sits in "sub", not directly in "gone", so finding it takes the tree's own links. The
    // tree must still hold the folder's nodes when this is called.
    remove_folder_from_stats(tree.file_stats, tree, gone);
    ASSERT_EQ(tree.file_stats.largest.size(), 1u);
    EXPECT_EQ(tree.file_stats.largest[0].name.text(), "a.bin");
    // The lists lose b.bin and c.bin, but the flag below turns false: the type totals are no
    // longer to be read as current.
    EXPECT_EQ(tree.file_stats.types[0].largest.size(), 1u);
    EXPECT_FALSE(tree.file_stats.type_totals_current);
}

}  // namespace
}  // namespace vesk
