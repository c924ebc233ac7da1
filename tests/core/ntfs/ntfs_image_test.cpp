// The MFT scan on a real NTFS volume: an image made by mkntfs and filled through ntfs-3g
// (tools/make-ntfs-fixture.sh), compared with a walk of the same volume mounted by ntfs-3g.
#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <vector>

#include <string>
#include "core/file_stats.h"

#include "cli/ntfs_image.h"
#include "core/disk_size.h"
#include "core/ntfs/ntfs_scan.h"
#include "core/ntfs/ntfs_volume.h"
#include "core/unicode.h"

namespace vesk::ntfs {
namespace {

const char* const IMAGE = VESK_NTFS_IMAGE;
const char* const NAMES_IMAGE = VESK_NTFS_NAMES_IMAGE;
const char* const FIXTURE_TOOL = VESK_NTFS_FIXTURE_TOOL;

// What one folder holds, as a path below the volume's root ("" for the root, then "/docs", ...).
struct FolderFacts {
    std::uint64_t own_size = 0;
    std::uint64_t files = 0;
    std::set<std::string> folders;
    bool operator==(const FolderFacts&) const = default;
};
using Facts = std::map<std::string, FolderFacts>;

bool image_available(const char* image = IMAGE) {
    if (std::filesystem::exists(image)) return true;
    std::fprintf(stderr,
                 "\n*** SKIPPED: no NTFS fixture at %s: mkntfs, ntfs-3g or FUSE is not available on this "
                 "machine (tools/make-ntfs-fixture.sh says why) ***\n\n",
                 image);
    return false;
}

// The volume's NTFS attributes of a path, as ntfs-3g exposes them.
std::uint32_t ntfs_attributes(const std::string& path) {
    unsigned char be[4] = {};
    if (lgetxattr(path.c_str(), "system.ntfs_attrib_be", be, 4) != 4) return 0;
    return std::uint32_t{be[0]} << 24 | std::uint32_t{be[1]} << 16 | std::uint32_t{be[2]} << 8 | be[3];
}

// The logical size NTFS holds for a file: ntfs-3g shows its own symbolic links (Interix files:
// an 8-byte tag and the UTF-16 target) with the target's length instead.
std::uint64_t logical_size(const std::string& path, const struct stat& st) {
    if (!S_ISLNK(st.st_mode)) return static_cast<std::uint64_t>(st.st_size);
    char target[4096];
    const ssize_t n = readlink(path.c_str(), target, sizeof target);
    return n < 0 ? 0 : 8 + 2 * utf8_to_utf16(std::string_view(target, static_cast<std::size_t>(n))).size();
}

// One file the walk met: its path below the root, on-disk size and last write.
struct WalkedFile {
    std::string path;
    std::uint64_t size = 0;
    std::int64_t modified = 0;
};

// A walk of the mounted volume, counting by the listing's rules with ntfs-3g's own figures: the
// allocated size (st_blocks) of compressed and sparse files. Every file counted goes to `files`.
void walk(const std::string& dir, const std::string& rel, Facts& facts,
          std::vector<WalkedFile>* files = nullptr) {
    FolderFacts& here = facts[rel];
    DIR* d = opendir(dir.c_str());
    ASSERT_NE(d, nullptr) << dir;
    while (const dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        const std::string path = dir + "/" + name;
        struct stat st {};
        ASSERT_EQ(lstat(path.c_str(), &st), 0) << path;
        const std::uint32_t attributes = ntfs_attributes(path);
        if ((attributes & attr::DIRECTORY) != 0) {
            if (!should_descend(attributes, name)) continue;
            here.folders.insert(name);
            walk(path, rel + "/" + name, facts, files);
            continue;
        }
        std::optional<std::uint64_t> allocated;
        if ((attributes & (attr::COMPRESSED | attr::SPARSE_FILE)) != 0)
            allocated = static_cast<std::uint64_t>(st.st_blocks) * 512;
        const std::uint64_t size = on_disk_size(attributes, logical_size(path, st), 4096, allocated);
        here.own_size += size;
        ++here.files;
        if (files != nullptr)
            files->push_back({rel + "/" + name, size, static_cast<std::int64_t>(st.st_mtime)});
    }
    closedir(d);
}

// The same facts from the reader's tree.
Facts facts_of(const ScanTree& tree) {
    Facts facts;
    std::vector<std::pair<NodeId, std::string>> stack{{tree.root, ""}};
    while (!stack.empty()) {
        auto [id, rel] = stack.back();
        stack.pop_back();
        const Node& n = tree.nodes[id];
        FolderFacts& f = facts[rel];
        f.own_size = n.own_size;
        f.files = n.file_count;
        for (NodeId c : n.children) {
            f.folders.insert(std::string(tree.nodes[c].name()));
            stack.emplace_back(c, rel + "/" + std::string(tree.nodes[c].name()));
        }
    }
    return facts;
}

Result<ScanTree> scan_image(std::vector<std::u16string> folder = {}) {
    ImageFileSource source{IMAGE};
    const std::atomic<bool> cancel{false};
    ScanProgress progress;
    return scan_ntfs(source, NtfsScanRequest{std::move(folder), "img", &join_with_slash, "img"}, cancel,
                     progress);
}

class NtfsImage : public ::testing::Test {
protected:
    void SetUp() override {
        if (!image_available()) GTEST_SKIP() << "no NTFS fixture: mkntfs, ntfs-3g or FUSE is unavailable";
        auto t = scan_image();
        ASSERT_TRUE(t.ok()) << t.error().message;
        tree = std::move(t).value();
        facts = facts_of(tree);
    }
    const FolderFacts* folder(const std::string& rel) const {
        const auto it = facts.find(rel);
        return it == facts.end() ? nullptr : &it->second;
    }
    ScanTree tree;
    Facts facts;
};

TEST_F(NtfsImage, TreeMatchesAWalkOfTheMountedVolume) {
    char dir_template[] = "/tmp/vesk-ntfs-mount.XXXXXX";
    ASSERT_NE(mkdtemp(dir_template), nullptr);
    const std::string mnt = dir_template;
    const std::string mount = std::string("'") + FIXTURE_TOOL + "' mount '" + IMAGE + "' '" + mnt + "'";
    if (std::system(mount.c_str()) != 0) {
        rmdir(mnt.c_str());
        GTEST_SKIP() << "ntfs-3g could not mount the fixture here";
    }
    Facts walked;
    walk(mnt, "", walked);
    EXPECT_EQ(std::system(("fusermount -u '" + mnt + "'").c_str()), 0);
    rmdir(mnt.c_str());

    std::set<std::string> all;
    for (const auto& [k, v] : walked) all.insert(k);
    for (const auto& [k, v] : facts) all.insert(k);
    int shown = 0;
    for (const std::string& rel : all) {
        const auto w = walked.find(rel);
        const auto r = facts.find(rel);
        if (w != walked.end() && r != facts.end() && w->second == r->second) continue;
        ADD_FAILURE() << "folder \"" << rel << "\": walk "
                      << (w == walked.end() ? std::string("absent")
                                            : std::to_string(w->second.files) + " files, " +
                                                  std::to_string(w->second.own_size) + " bytes, " +
                                                  std::to_string(w->second.folders.size()) + " folders")
                      << "; reader "
                      << (r == facts.end() ? std::string("absent")
                                           : std::to_string(r->second.files) + " files, " +
                                                 std::to_string(r->second.own_size) + " bytes, " +
                                                 std::to_string(r->second.folders.size()) + " folders");
        if (++shown == 20) break;
    }
    EXPECT_GT(walked.size(), 50u);
}

// The path below the root of a file the reader listed.
std::string rel_path(const ScanTree& tree, const LargeFile& f) {
    std::string rel;
    for (std::optional<NodeId> at = f.folder; at && *at != tree.root; at = tree.nodes[*at].parent())
        rel.insert(0, "/" + std::string(tree.nodes[*at].name()));
    return rel + "/" + std::string(f.name.text());
}

TEST_F(NtfsImage, FilesAndTypesMatchAWalkOfTheMountedVolume) {
    char dir_template[] = "/tmp/vesk-ntfs-mount.XXXXXX";
    ASSERT_NE(mkdtemp(dir_template), nullptr);
    const std::string mnt = dir_template;
    const std::string mount = std::string("'") + FIXTURE_TOOL + "' mount '" + IMAGE + "' '" + mnt + "'";
    if (std::system(mount.c_str()) != 0) {
        rmdir(mnt.c_str());
        GTEST_SKIP() << "ntfs-3g could not mount the fixture here";
    }
    Facts walked;
    std::vector<WalkedFile> files;
    walk(mnt, "", walked, &files);
    EXPECT_EQ(std::system(("fusermount -u '" + mnt + "'").c_str()), 0);
    rmdir(mnt.c_str());

    // Types: every extension's bytes and files, exactly, adding up to the root's bytes.
    std::map<std::string, std::pair<std::uint64_t, std::uint64_t>> expected, read;
    for (const WalkedFile& f : files) {
        auto& t = expected[extension_of(f.path.substr(f.path.rfind('/') + 1))];
        t.first += f.size;
        ++t.second;
    }
    std::uint64_t sum = 0;
    for (const TypeStats& t : tree.file_stats.types) {
        read[t.extension] = {t.size, t.files};
        sum += t.size;
    }
    EXPECT_EQ(read, expected);
    EXPECT_EQ(sum, tree.root_node().size);

    // The largest files: the same sizes, each one a file of the walk with its size and last write.
    std::map<std::string, const WalkedFile*> by_path;
    for (const WalkedFile& f : files) by_path[f.path] = &f;
    std::vector<std::uint64_t> sizes;
    for (const WalkedFile& f : files) sizes.push_back(f.size);
    std::sort(sizes.rbegin(), sizes.rend());
    sizes.resize(std::min<std::size_t>(sizes.size(), MAX_LARGEST_FILES));
    std::vector<std::uint64_t> listed;
    for (const LargeFile& f : tree.file_stats.largest) {
        listed.push_back(f.size);
        const auto it = by_path.find(rel_path(tree, f));
        ASSERT_NE(it, by_path.end()) << rel_path(tree, f);
        EXPECT_EQ(it->second->size, f.size) << it->first;
        EXPECT_EQ(it->second->modified, f.modified) << it->first;
    }
    EXPECT_EQ(listed, sizes);
}

TEST_F(NtfsImage, CountsWhatTheListingCounts) {
    // Hard links: every name in full, the one with 301 names too (its names sit in extension records).
    ASSERT_NE(folder("/links"), nullptr);
    EXPECT_EQ(folder("/links")->files, 3u);
    EXPECT_EQ(folder("/links/other")->files, 301u);
    EXPECT_EQ(folder("/links/other")->own_size, 300u * 4096 + 12288);
    // Never entered: a junction and the skipped names; a look-alike is scanned.
    EXPECT_EQ(folder("/reparse")->folders, std::set<std::string>{});
    EXPECT_EQ(folder("/reparse")->files, 2u);  // ntfs-3g's symbolic links are files
    EXPECT_EQ(folder("/Config.Msi"), nullptr);
    EXPECT_EQ(folder("/docs/SYSTEM VOLUME INFORMATION"), nullptr);
    ASSERT_NE(folder("/Config.Msi.old"), nullptr);
    EXPECT_EQ(folder("/Config.Msi.old")->own_size, 12288u);
    // Offline: nothing on this disk.
    EXPECT_EQ(folder("/cloud")->files, 3u);
    EXPECT_EQ(folder("/cloud")->own_size, 2u * 53248);
    // Sparse: what is allocated (20000 bytes of data, 3 clusters of data).
    EXPECT_EQ(folder("/sparse")->own_size, 20480u + 12288);
    // Names: long, beyond the BMP, with trailing dots and spaces.
    EXPECT_NE(folder("/names/emoji-😀-folder"), nullptr);
    EXPECT_EQ(folder("/names")->files, 4u);
    EXPECT_NE(folder("/deep/level-1-of-a-deep-path/level-2-of-a-deep-path/level-3-of-a-deep-path"), nullptr);
    EXPECT_EQ(folder("/many")->files, 1500u);
    EXPECT_EQ(folder("/later")->files, 3030u);
    EXPECT_EQ(tree.total_folders, facts.size() - 1);
}

TEST_F(NtfsImage, ThreadsReadingTheImageBuildTheSameTree) {
    for (std::uint32_t threads : {1u, 3u, 8u}) {
        auto scanned = cli::scan_ntfs_image(IMAGE, "", threads);
        ASSERT_TRUE(scanned.ok()) << scanned.error().message;
        EXPECT_TRUE(facts_of(scanned.value().tree) == facts) << threads << " threads";
    }
}

TEST_F(NtfsImage, FixtureHasAFragmentedTableAndAnAttributeList) {
    ImageFileSource source{IMAGE};
    auto mft = read_mft_layout(source);
    ASSERT_TRUE(mft.ok()) << mft.error().message;
    EXPECT_GE(mft.value().runs.size(), 2u) << "the table is in one piece: the fixture no longer fragments it";
    std::uint64_t lists = 0;
    for (std::uint64_t n = 16; n < mft.value().record_count; ++n) {
        if (!mft.value().in_use(n)) continue;
        auto bytes = read_record(source, mft.value(), n);
        if (!bytes) continue;
        auto info = parse_record(bytes.value(), ParseOptions{mft.value().geometry.cluster_count(), false});
        if (info && info.value().has_attribute_list) ++lists;
    }
    EXPECT_GE(lists, 1u);
}

TEST_F(NtfsImage, ChosenFolderIsFoundIgnoringCase) {
    for (const std::vector<std::u16string>& path : {std::vector<std::u16string>{u"LINKS", u"Other"},
                                                    {u"names", u"EMOJI-😀-FOLDER"},
                                                    {u"NAMES", u"üNÏcÖdÉ oRDNER"}}) {
        auto t = scan_image(path);
        ASSERT_TRUE(t.ok()) << t.error().message;
        std::string rel;
        for (const auto& c : path) rel += "/" + utf16_to_utf8(c);
        std::string found;  // the same folder in the whole volume's facts, by its real name
        for (const auto& [k, v] : facts)
            if (k.size() == rel.size() && std::equal(k.begin(), k.end(), rel.begin(), [](char a, char b) {
                    return std::tolower(static_cast<unsigned char>(a)) ==
                           std::tolower(static_cast<unsigned char>(b));
                }))
                found = k;
        if (found.empty()) found = rel == "/NAMES/üNÏcÖdÉ oRDNER" ? "/names/Ünïcödé Ordner" : rel;
        ASSERT_NE(folder(found), nullptr) << found;
        EXPECT_EQ(t.value().nodes[0].file_count, folder(found)->files) << found;
        EXPECT_EQ(t.value().nodes[0].own_size, folder(found)->own_size) << found;
    }
    EXPECT_FALSE(scan_image({u"links", u"missing"}).ok());
    EXPECT_FALSE(scan_image({u"docs", u"one-byte.txt"}).ok());
}

// The listing never enters a junction, and a folder asked for through one would be what it leads to:
// the table holds only the link, so the scan refuses it, as the window's MFT scan does.
TEST_F(NtfsImage, ChosenFolderThroughAJunctionIsRefused) {
    for (const char* inside : {"reparse/junction", "REPARSE/Junction/"}) {
        auto scanned = cli::scan_ntfs_image(IMAGE, inside);
        ASSERT_FALSE(scanned.ok()) << inside;
        EXPECT_EQ(scanned.error().message, "The folder " + std::string(inside).substr(8, 8) +
                                               " is a link; the MFT holds the link, not what it leads to.");
    }
    EXPECT_TRUE(cli::scan_ntfs_image(IMAGE, "reparse").ok());
}

// Names made by ntfs-3g: a short name beside a long one, and case twins in one folder.
TEST(NtfsNamesImage, ShortNamesAndCaseTwinsResolveTheSameEveryTime) {
    if (!image_available(NAMES_IMAGE))
        GTEST_SKIP() << "no NTFS fixture: mkntfs, ntfs-3g or FUSE is unavailable";
    const auto files_in = [](const char* inside, std::uint32_t threads) -> std::uint64_t {
        auto scanned = cli::scan_ntfs_image(NAMES_IMAGE, inside, threads);
        EXPECT_TRUE(scanned.ok()) << inside << ": " << scanned.error().message;
        return scanned ? scanned.value().tree.total_files : UINT64_MAX;
    };
    for (std::uint32_t threads : {1u, 3u, 8u}) {
        EXPECT_EQ(files_in("PROGRA~1", threads), 1u);
        EXPECT_EQ(files_in("progra~1", threads), 1u);
        EXPECT_EQ(files_in("dir", threads), 1u);
        EXPECT_EQ(files_in("Dir", threads), 2u);
        EXPECT_EQ(files_in("DIR", threads), 1u);  // no exact match: dir was made first
    }
    auto whole = cli::scan_ntfs_image(NAMES_IMAGE, "");
    ASSERT_TRUE(whole.ok()) << whole.error().message;
    std::set<std::string> names;
    const ScanTree& t = whole.value().tree;
    for (NodeId c : t.nodes[t.root].children) names.insert(std::string(t.nodes[c].name()));
    EXPECT_EQ(names, (std::set<std::string>{"Dir", "Program Files", "dir"}));
}

}  // namespace
}  // namespace vesk::ntfs
