/*
 * Runs the POSIX file system on real temporary folders and compares its listings and whole scans
 * with the space the files take on disk. Errors, foreign devices and mounts are simulated by a
 * subclass of the system call layer, which is handed to the file system, alters chosen calls and
 * counts some of them. A typical test lists a folder, indexes the entries by shown name, then
 * scans the same folder and checks the totals of the tree. Tests about permissions first run
 * themselves again without root's privileges, which would otherwise override the permissions under
 * test.
 */
#include "platform_posix/posix_file_system.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sys/sysmacros.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>

#include "as_nobody.h"
#include "core/scan.h"
#include "platform_posix/posix_error_text.h"
#include "temp_dir.h"

namespace vesk::posix {
namespace {

using testing::disk_bytes;
using testing::TempDir;

// The cancel flag for listings that are to run to their end.
const std::atomic<bool> never{false};

// The key is the shown name, so two raw names that are shown alike would leave one entry. Looking
// up an absent name with [] adds a default entry, so the size or count has to be checked before
// such lookups.
std::map<std::string, DirEntry> by_name(const std::vector<DirEntry>& entries) {
    std::map<std::string, DirEntry> m;
    for (const DirEntry& e : entries) m.emplace(e.name, e);
    return m;
}

// Runs a whole scan and returns its outcome. The event must be in the channel by the time run_scan
// returns, because try_recv's value is dereferenced at once.
ScanEvent scan(const FileSystem& fs, const std::string& root, std::uint64_t workers = 4) {
    const std::atomic<bool> cancel{false};
    ScanProgress progress;
    auto [tx, rx] = make_channel<ScanEvent>();
    run_scan(fs, root, workers, cancel, progress, tx);
    return std::move(*rx.try_recv().value);
}

// Throws instead of asserting, as a fatal gtest assertion can't be used in a function that returns
// a value; gtest reports the exception as a failure of the running test. The event is taken by
// value, so moving the tree out leaves the caller's copy whole.
ScanTree finished(ScanEvent e) {
    auto* f = std::get_if<ScanEvent::Finished>(&e.outcome);
    if (!f) throw std::runtime_error("the scan did not finish");
    return std::move(f->tree);
}

// Looks among the direct children only and returns nullptr if none has the name. The pointer leads
// into t.nodes, so it holds only while the tree lives unchanged.
const Node* child(const ScanTree& t, const Node& parent, std::string_view name) {
    for (NodeId id : parent.children)
        if (t.nodes[id].name() == name) return &t.nodes[id];
    return nullptr;
}

TEST(PosixFileSystem, ListsEntriesWithOnDiskSizesAndJoinedPaths) {
    TempDir d;
    d.write("empty", 0);
    d.write("one", 1);
    d.write("big", 70'000);
    d.mkdir("sub");
    const int fd = ::open((d / "sparse").c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, 50'000'000), 0);  // a hole: logical size far above what it occupies
    ::close(fd);

    const PosixFileSystem fs;
    ReadDirResult r = fs.read_dir(d.path(), never);
    ASSERT_TRUE(r);
    auto m = by_name(r.value());
    ASSERT_EQ(m.size(), 5u);  // "." and ".." are not entries
    EXPECT_EQ(m["empty"].size, 0u);
    for (const char* name : {"one", "big", "sparse"}) {
        EXPECT_EQ(m[name].size, disk_bytes(d / name)) << name;
        EXPECT_FALSE(m[name].is_dir);
        EXPECT_FALSE(m[name].descend);
        EXPECT_EQ(entry_path(fs, d.path(), m[name]), d / name);
    }
    // Space on disk comes in whole blocks, so a file written in full takes at least its logical
    // size, while the hole in sparse takes less.
    EXPECT_GE(m["big"].size, 70'000u);
    EXPECT_LT(m["sparse"].size, 50'000'000u);
    EXPECT_TRUE(m["sub"].is_dir);
    EXPECT_TRUE(m["sub"].descend);
    // A folder is listed with size 0. Its own blocks are not counted, which is why the expected
    // totals in these tests add up files and links alone.
    EXPECT_EQ(m["sub"].size, 0u);

    // A trailing slash on the folder is not doubled.
    ReadDirResult slashed = fs.read_dir(d.path() + "/", never);
    ASSERT_TRUE(slashed);
    EXPECT_EQ(entry_path(fs, d.path() + "/", by_name(slashed.value())["sub"]), d / "sub");
}

TEST(PosixFileSystem, SymbolicLinksAreListedAsThemselvesAndNeverEntered) {
    TempDir d;
    d.write("real/data", 10'000);
    d.symlink("real", "to_dir");
    d.symlink("real/data", "to_file");
    d.symlink("/nonexistent/target", "dangling");
    d.mkdir("loop");
    // Followed, this link would lead from loop to its parent and back into loop without end.
    d.symlink("..", "loop/up");
    d.symlink("self", "self");  // a link to itself

    const PosixFileSystem fs;
    ReadDirResult r = fs.read_dir(d.path(), never);
    ASSERT_TRUE(r);
    auto m = by_name(r.value());
    for (const char* name : {"to_dir", "to_file", "dangling", "self"}) {
        EXPECT_FALSE(m[name].is_dir) << name;
        EXPECT_FALSE(m[name].descend) << name;
        EXPECT_EQ(m[name].size, disk_bytes(d / name)) << name;  // the link's own blocks, not the target's
    }

    const ScanEvent e = scan(fs, d.path());
    const ScanTree t = finished(e);
    EXPECT_EQ(t.total_folders, 2u);  // real and loop; nothing through a link
    EXPECT_EQ(t.total_files, 6u);    // data and the five links
    EXPECT_EQ(t.root_node().size, disk_bytes(d / "real/data") + disk_bytes(d / "to_dir") +
                                      disk_bytes(d / "to_file") + disk_bytes(d / "dangling") +
                                      disk_bytes(d / "self") + disk_bytes(d / "loop/up"));
}

// The names are matched without regard to case, and as a whole: config.msi is skipped, but
// Config.Msi.old is an ordinary folder.
TEST(PosixFileSystem, SkippedFolderNamesAreListedButNotEnteredAtAnyDepth) {
    TempDir d;
    d.write("config.msi/a", 5000);
    d.write("deep/er/SYSTEM VOLUME INFORMATION/b", 5000);
    d.write("deep/$winreagent/c", 5000);
    d.write("deep/Config.Msi.old/kept", 5000);

    const PosixFileSystem fs;
    ReadDirResult r = fs.read_dir(d.path(), never);
    ASSERT_TRUE(r);
    auto m = by_name(r.value());
    EXPECT_TRUE(m["config.msi"].is_dir);
    EXPECT_FALSE(m["config.msi"].descend);

    const ScanTree t = finished(scan(fs, d.path()));
    // Only kept is counted, as a, b and c lie in skipped folders.
    EXPECT_EQ(t.total_files, 1u);
    EXPECT_EQ(t.root_node().size, disk_bytes(d / "deep/Config.Msi.old/kept"));
    const Node* deep = child(t, t.root_node(), "deep");
    ASSERT_NE(deep, nullptr);
    EXPECT_NE(child(t, *deep, "Config.Msi.old"), nullptr);
    // A skipped folder gets no node in the tree at all, unlike an unreadable one, which keeps an
    // empty node.
    EXPECT_EQ(child(t, *deep, "$winreagent"), nullptr);
}

TEST(PosixFileSystem, NamesAreShownAsUtf8AndPathsKeepTheirBytes) {
    TempDir d;
    d.write("caf\xc3\xa9", 1);
    // The byte FF occurs in no valid UTF-8, so it is shown as U+FFFD, the bytes EF BF BD. A path
    // built from that shown name would lead to no file, so the entry has to carry the raw bytes
    // too.
    d.write("bad\xff", 1);
    const PosixFileSystem fs;
    ReadDirResult r = fs.read_dir(d.path(), never);
    ASSERT_TRUE(r);
    auto m = by_name(r.value());
    EXPECT_EQ(m.count("caf\xc3\xa9"), 1u);
    ASSERT_EQ(m.count("bad\xef\xbf\xbd"), 1u);
    EXPECT_EQ(entry_path(fs, d.path(), m["bad\xef\xbf\xbd"]), d / "bad\xff");
    EXPECT_EQ(entry_path(fs, d.path(), m["caf\xc3\xa9"]), d / "caf\xc3\xa9");
    // Long names are checked eight bytes at a time until a byte past ASCII: a bad byte is found
    // wherever it lies, at the word's edge or after one.
    struct Case {
        std::string_view raw, shown;
    };
    // With words of eight bytes, the FF after sixteen ASCII bytes opens the third word, and the
    // one after seven-c is the last byte of the first. The é after 23 ASCII bytes has one byte on
    // each side of the edge at 24, so a check that restarts at the edge would take its second half
    // for a bad byte.
    const Case long_names[] = {
        {"eightchr", "eightchr"},
        {"sixteen-ascii-ab\xff", "sixteen-ascii-ab\xef\xbf\xbd"},
        {"seven-c\xff-and-more-ascii", "seven-c\xef\xbf\xbd-and-more-ascii"},
        {"a-long-ascii-prefix-caf\xc3\xa9", "a-long-ascii-prefix-caf\xc3\xa9"},
        {"a-long-ascii-prefix-caf\xc3\xa9-then-\xfe", "a-long-ascii-prefix-caf\xc3\xa9-then-\xef\xbf\xbd"},
    };
    for (const Case& c : long_names) d.write(std::string(c.raw), 1);
    r = fs.read_dir(d.path(), never);
    ASSERT_TRUE(r);
    m = by_name(r.value());
    for (const Case& c : long_names) {
        ASSERT_EQ(m.count(std::string(c.shown)), 1u) << c.raw;
        EXPECT_EQ(entry_path(fs, d.path(), m[std::string(c.shown)]), d / std::string(c.raw)) << c.raw;
    }
    // The list compared below is to hold just the first two files.
    for (const Case& c : long_names) std::filesystem::remove(std::filesystem::path(d / std::string(c.raw)));

    // The folder list hands the shell the same bytes.
    const ListFilesResult files = fs.list_files(d.path());
    ASSERT_TRUE(files);
    std::vector<PlatformPath> paths;
    for (const ListedFile& f : files.value()) paths.push_back(f.path);
    // A folder is read in no particular order, so the paths are sorted before they are compared.
    std::sort(paths.begin(), paths.end());
    EXPECT_EQ(paths, (std::vector<PlatformPath>{d / "bad\xff", d / "caf\xc3\xa9"}));
}

// The path of a nested folder is joined from the names above it, so raw bytes lost at one level
// would spoil the paths of all folders below.
TEST(PosixFileSystem, FolderPathsKeepTheBytesOfEveryNameOnTheWay) {
    TempDir d;
    d.mkdir("bad\xff");
    d.mkdir("bad\xff/in\xfe");
    d.write("bad\xff/in\xfe/f", 1);
    const PosixFileSystem fs;
    const ScanTree t = finished(scan(fs, d.path()));
    const Node* bad = child(t, t.root_node(), "bad\xef\xbf\xbd");
    ASSERT_NE(bad, nullptr);
    // Guards the children[0] below.
    ASSERT_EQ(bad->children.size(), 1u);
    EXPECT_EQ(node_path(t, bad->children[0]), d / "bad\xff/in\xfe");
    EXPECT_EQ(node_path(t, t.root), d.path());
}

TEST(PosixFileSystem, AMissingFolderListsAsEmptyAndAFileAsRootToo) {
    TempDir d;
    d.write("file", 10);
    const PosixFileSystem fs;
    // The first path doesn't exist (ENOENT), and the other two use a file as a folder (ENOTDIR).
    // Both mean that there is no folder to list, which gives an empty listing and not an error.
    for (const std::string& p : {d / "gone", d / "file", d / "file/below"}) {
        ReadDirResult r = fs.read_dir(p, never);
        ASSERT_TRUE(r) << p;
        EXPECT_TRUE(r.value().empty()) << p;
    }
}

// Whether chmod 000 really denies listing here (it does not for root or with CAP_DAC_OVERRIDE).
bool permissions_are_enforced(const std::string& denied_dir) {
    // Opening for reading asks for the r permission alone, so this tells whether listing is
    // denied. It says nothing about looking up entries, which needs x and is probed with lstat in
    // the test of that case.
    const int fd = ::open(denied_dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) ::close(fd);
    return fd < 0;
}

TEST(PosixFileSystem, AFolderWithoutPermissionIsUnreadableAndAsRootFailsTheScan) {
    // As root, this runs the test again in a child and returns, so it stands before any set-up.
    VESK_RUN_AS_NOBODY();
    TempDir d;
    d.write("ok/f", 4096);
    d.write("locked/hidden", 4096);
    // The permissions are taken away last, since the hidden file could not be created afterwards.
    ASSERT_EQ(::chmod((d / "locked").c_str(), 0), 0);
    if (!permissions_are_enforced(d / "locked"))
        GTEST_SKIP() << "running with privileges that ignore folder permissions; the errno path is covered "
                        "through the PosixCalls seam";

    const PosixFileSystem fs;
    const ScanTree t = finished(scan(fs, d.path()));
    EXPECT_EQ(t.unreadable_folders, 1u);
    EXPECT_EQ(t.total_files, 1u);
    const Node* locked = child(t, t.root_node(), "locked");
    ASSERT_NE(locked, nullptr);  // keeps its node, with nothing in it
    EXPECT_EQ(locked->size, 0u);

    // The same folder as the root of a scan leaves nothing to show, so the outcome is Failed, not
    // a tree that counts one unreadable folder.
    const ScanEvent e = scan(fs, d / "locked");
    const auto* failed = std::get_if<ScanEvent::Failed>(&e.outcome);
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(failed->message, std::string(std::strerror(EACCES)) + " (" + d / "locked" + ")");
}

// A folder whose names can be listed (r) but whose entries cannot be looked up (no x).
TEST(PosixFileSystem, AFolderThatCanBeListedButNotSearchedIsOneUnreadableFolder) {
    VESK_RUN_AS_NOBODY();
    TempDir d;
    d.write("ok/f", 4096);
    d.write("files_only/a", 4096);
    d.write("files_only/b", 4096);
    d.write("folders_only/x/f",
            4096);  // typed as folders by the listing: with mounts entered, never measured
    d.mkdir("folders_only/y");
    // Mode 0444 grants r without x: the names can be read, but looking one up fails with EACCES.
    for (const char* rel : {"files_only", "folders_only"}) ASSERT_EQ(::chmod((d / rel).c_str(), 0444), 0);
    struct stat st;
    if (::lstat((d / "files_only/a").c_str(), &st) == 0)
        GTEST_SKIP() << "running with privileges that ignore folder permissions";

    // The two modes reach the denial by different ways. Skipped measures sub-folders to compare
    // their devices, so a lookup of x or y fails. Entered takes the listing's word that they are
    // folders, so the denial has to be noticed without measuring them.
    for (MountPoints mounts : {MountPoints::Skipped, MountPoints::Entered}) {
        const PosixFileSystem fs(mounts);
        const ScanTree t = finished(scan(fs, d.path()));
        EXPECT_EQ(t.unreadable_folders, 2u);  // each folder once, and nothing below it tried
        EXPECT_EQ(t.total_files, 1u);
        // These are ok, files_only and folders_only; x and y are not counted, as their parent
        // failed as a whole.
        EXPECT_EQ(t.total_folders, 3u);
        for (const char* name : {"files_only", "folders_only"}) {
            const Node* n = child(t, t.root_node(), name);
            ASSERT_NE(n, nullptr) << name;
            EXPECT_EQ(n->size, 0u) << name;
            EXPECT_TRUE(n->children.empty()) << name;

            // As the scanned folder itself: the message names the folder, not an entry in it.
            const ScanEvent e = scan(fs, d / name);
            const auto* failed = std::get_if<ScanEvent::Failed>(&e.outcome);
            ASSERT_NE(failed, nullptr) << name;
            EXPECT_EQ(failed->message, std::string(std::strerror(EACCES)) + " (" + d / name + ")");
        }
    }
}

// Real calls, except those a test makes fail with a chosen errno.
class FaultyCalls : public PosixCalls {
public:
    // In the errno fields of the calls that open, 0 leaves the call real, and another value makes
    // each such call fail with it.
    int open_errno = 0;
    int fdopen_errno = 0;
    // At -1 no call fails. The count runs over the whole life of the object and not per folder, so
    // once it is passed, each later listing through the same object fails at its first entry.
    int readdir_errno_after = -1;  // fail the readdir call after this many successful ones
    int readdir_errno = EIO;
    int open_at_errno = 0;
    // Compared with the name handed to stat_entry, which is "." when a folder looks itself up. It
    // has no effect while stat_errno is 0.
    std::string stat_fail_name;
    int stat_errno = 0;
    std::set<std::string> on_other_device;   // names that stat as on another device
    std::set<std::string> mount_roots;       // names that stat as the root of a mount
    std::optional<std::string> mount_table;  // none: no table, so every sub-folder is measured
    // When set, the flag is raised from within the listing itself, at the call after cancel_after.
    // That makes the moment of cancelling exact, with no second thread or timing involved.
    std::atomic<bool>* cancel_after_entries = nullptr;
    int cancel_after = 0;
    // The counters are mutable because the overrides are const, and atomic because the workers of
    // a scan share this object.
    mutable std::atomic<std::size_t> longest_open{0};  // the longest path handed to an open call
    mutable std::atomic<int> opens_at{0};
    mutable std::atomic<int> stats{0};

    int open_directory(const char* path) const override {
        note_open(path);
        // The comma sets errno and then yields -1, the way the real call reports a failure.
        if (open_errno) return errno = open_errno, -1;
        return PosixCalls::open_directory(path);
    }
    int open_directory_at(int dir_fd, const char* path) const override {
        note_open(path);
        ++opens_at;
        if (open_at_errno) return errno = open_at_errno, -1;
        return PosixCalls::open_directory_at(dir_fd, path);
    }
    DirStream* open_dir_stream(int fd) const override {
        if (fdopen_errno) return errno = fdopen_errno, nullptr;
        return PosixCalls::open_dir_stream(fd);
    }
    const struct dirent* read_dir_entry(DirStream* dir) const override {
        ++calls_;
        if (cancel_after_entries && calls_ > cancel_after) *cancel_after_entries = true;
        // A null pointer also marks the end of a folder; errno is what tells a failure from it.
        if (readdir_errno_after >= 0 && calls_ > readdir_errno_after) return errno = readdir_errno, nullptr;
        return PosixCalls::read_dir_entry(dir);
    }
    std::optional<std::string> read_mount_table() const override { return mount_table; }
    int stat_entry(int dir_fd, const char* name, EntryStat* st) const override {
        ++stats;
        if (stat_errno && stat_fail_name == name) return errno = stat_errno, -1;
        if (PosixCalls::stat_entry(dir_fd, name, st) != 0) return -1;
        // Changing the major number is enough to make the entry's device differ from its folder's.
        // The real lookup ran first, so the size and type are the true ones.
        if (on_other_device.count(name)) st->device = makedev(major(st->device) + 1, minor(st->device));
        if (mount_roots.count(name)) st->mount_root = true;
        return 0;
    }

private:
    // Keeps a maximum without a lock. A failed exchange loads the stored value into seen and the
    // test n > seen is made again, so a shorter path never replaces a longer one that another
    // thread stored meanwhile.
    void note_open(const char* path) const {
        const std::size_t n = std::strlen(path);
        for (std::size_t seen = longest_open; n > seen && !longest_open.compare_exchange_weak(seen, n);) {
        }
    }
    mutable std::atomic<int> calls_{0};
};

// Gives success a text of its own, so one EXPECT_EQ can cover both listings that fail and listings
// that succeed.
std::string error_of(const ReadDirResult& r) {
    return r ? "(listed)" : r.error().message;
}

// The descriptors this process holds open now.
std::size_t open_descriptors() {
    // The count includes the descriptor that the iterator itself has open on the folder, so only
    // the difference between two counts means something.
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
    return n;
}

TEST(PosixFileSystem, SystemFailuresCarryTheSystemTextAndThePath) {
    TempDir d;
    for (int i = 0; i < 10; ++i) d.write("f" + std::to_string(i), 1);
    const std::string text = path_to_text(d.path());
    struct Case {
        const char* what;
        void (*arrange)(FaultyCalls&);
        int err;
        std::string path;
    };
    const Case cases[] = {
        {"open", [](FaultyCalls& c) { c.open_errno = EACCES; }, EACCES, text},
        {"open", [](FaultyCalls& c) { c.open_errno = ELOOP; }, ELOOP, text},
        {"fdopendir", [](FaultyCalls& c) { c.fdopen_errno = ENOMEM; }, ENOMEM, text},
        {"readdir midway", [](FaultyCalls& c) { c.readdir_errno_after = 4; }, EIO, text},
        // Denied without following the entry: the folder cannot be searched, so the folder fails.
        {"fstatat", [](FaultyCalls& c) { c.stat_fail_name = "f3", c.stat_errno = EACCES; }, EACCES, text},
    };
    // Taken once, before the cases, so that a leak in one of them shows. In the fdopendir case the
    // folder is already open when the call fails, so the descriptor must be closed on that way out
    // as well.
    const std::size_t open_before = open_descriptors();
    for (const Case& c : cases) {
        {
            // The inner block ends the life of the file system and its calls before the
            // descriptors are counted again.
            FaultyCalls calls;
            c.arrange(calls);
            const PosixFileSystem fs(calls);
            EXPECT_EQ(error_of(fs.read_dir(d.path(), never)), system_error_text(c.err) + " (" + c.path + ")")
                << c.what;
        }
        EXPECT_EQ(open_descriptors(), open_before) << c.what << ": a descriptor was left open";
    }

    // The folder itself is looked up when it holds only folders, and when a sub-folder's device is
    // compared with its own. Measuring a file proves the folder searchable, so a folder of files is
    // listed without it; so is an empty one, where no search could miss anything.
    TempDir folders;
    folders.mkdir("sub");
    TempDir nothing;
    // The one mount point in this table is named elsewhere, so sub can't be one and need not be
    // measured. That leaves the lookup of the folder itself as the one that can fail.
    const std::string no_sub = "20 1 8:1 / /elsewhere rw - ext4 /dev/sda1 rw\n";
    const struct {
        const char* what;
        const TempDir& dir;
        std::optional<std::string> mount_table;
        bool fails;
    } self_cases[] = {
        {"only a folder, no mount table", folders, std::nullopt, true},
        {"only a folder no mount point is named as", folders, no_sub, true},
        {"nothing", nothing, no_sub, false},
        {"only files", d, std::nullopt, false},
    };
    for (const auto& c : self_cases) {
        FaultyCalls calls;
        // A folder looks itself up under this name. For the cases expected to be listed, the
        // failure set here shows that the lookup isn't made, since it would have failed the
        // listing.
        calls.stat_fail_name = ".";
        calls.stat_errno = EIO;
        calls.mount_table = c.mount_table;
        const std::string path = path_to_text(c.dir.path());
        EXPECT_EQ(error_of(PosixFileSystem(calls).read_dir(c.dir.path(), never)),
                  c.fails ? system_error_text(EIO) + " (" + path + ")" : "(listed)")
            << c.what;
    }
    EXPECT_EQ(system_error_text(EACCES), std::strerror(EACCES));
    // A number the system doesn't know still has to give some text to show.
    EXPECT_FALSE(system_error_text(99999).empty());
}

TEST(PosixFileSystem, VanishedEntriesAndFoldersAreNotErrors) {
    TempDir d;
    d.write("a", 1);
    d.write("b", 1);
    // The folder can disappear, or be replaced by a file, between its parent's listing and its own
    // opening. Neither fails a running scan.
    for (int err : {ENOENT, ENOTDIR}) {
        FaultyCalls calls;
        calls.open_errno = err;
        ReadDirResult r = PosixFileSystem(calls).read_dir(d.path(), never);
        ASSERT_TRUE(r) << err;
        EXPECT_TRUE(r.value().empty());
    }
    FaultyCalls calls;
    calls.stat_fail_name = "a";
    calls.stat_errno = ENOENT;  // deleted between readdir and fstatat
    ReadDirResult r = PosixFileSystem(calls).read_dir(d.path(), never);
    ASSERT_TRUE(r);
    ASSERT_EQ(r.value().size(), 1u);
    EXPECT_EQ(r.value()[0].name, "b");
}

TEST(PosixFileSystem, AnEntryThatCannotBeMeasuredIsKeptAsTheListingTypedIt) {
    TempDir d;
    d.write("file", 4096);
    d.write("sub/inner", 4096);
    d.write("other", 4096);
    struct Case {
        const char* name;
        int err;
        bool listed, is_dir, descend;
        std::uint64_t files;  // counted by a scan
    };
    // The folder holds three files: file, sub/inner and other. A vanished sub takes inner with it,
    // which leaves 2, while a sub that gives EIO is still entered and inner is counted.
    const Case cases[] = {
        {"file", ENOENT, false, false, false, 2},  // gone since the listing: nothing to count
        {"file", EIO, true, false, false, 3},      // still there, size unknown: one file of 0 bytes
        {"sub", EIO, true, true, true, 3},         // entered: its own listing tells what is wrong
        {"sub", ENOENT, false, false, false, 2},
    };
    for (const Case& c : cases) {
        // No mount table is set, so sub-folders are measured too; otherwise the failure set for
        // sub would not be reached.
        FaultyCalls calls;
        calls.stat_fail_name = c.name;
        calls.stat_errno = c.err;
        const PosixFileSystem fs(calls);
        ReadDirResult r = fs.read_dir(d.path(), never);
        ASSERT_TRUE(r) << c.name << " " << c.err;
        auto m = by_name(r.value());
        ASSERT_EQ(m.count(c.name), c.listed ? 1u : 0u) << c.name << " " << c.err;
        EXPECT_EQ(m.size(), c.listed ? 3u : 2u);
        if (c.listed) {
            EXPECT_EQ(m[c.name].is_dir, c.is_dir) << c.name << " " << c.err;
            EXPECT_EQ(m[c.name].descend, c.descend) << c.name << " " << c.err;
            EXPECT_EQ(m[c.name].size, 0u) << c.name << " " << c.err;
        }
        EXPECT_EQ(finished(scan(fs, d.path())).total_files, c.files) << c.name << " " << c.err;
    }
}

TEST(PosixFileSystem, AMountPointIsListedButNeitherEnteredNorCounted) {
    TempDir d;
    d.write("plain/f", 4096);
    d.write("other_device/f", 4096);
    d.write("bound here/f", 4096);  // a bind mount of the same file system keeps the device
    d.write("file_elsewhere", 4096);
    // The kernel writes a space in a mount point's path as \040.
    const std::string table =
        "22 1 8:1 / / rw - ext4 /dev/sda1 rw\n"
        "30 22 0:40 / /media/other_device rw - tmpfs tmpfs rw\n"
        "31 22 8:1 /src /mnt/bound\\040here rw - ext4 /dev/sda1 rw\n";
    struct Case {
        MountPoints mounts;
        std::optional<std::string> mount_table;
        bool enters;
        std::uint64_t folders, files;
        int lookups;  // by the root's listing: entries and the folder itself
    };
    // The folder holds four entries. Without a table all four are measured and the folder itself
    // too, which makes 5; with it plain is left out, which makes 4. When mounts are entered, only
    // the file is measured. Skipping mounts leaves the folder plain and the files plain/f and
    // file_elsewhere; entering them gives 3 folders and 4 files.
    const Case cases[] = {
        {MountPoints::Skipped, std::nullopt, false, 1, 2, 5},
        {MountPoints::Skipped, table, false, 1, 2, 4},  // "plain" is no mount point's name
        {MountPoints::Entered, std::nullopt, true, 3, 4, 1},
    };
    for (const Case& c : cases) {
        FaultyCalls calls;
        calls.on_other_device = {"other_device", "file_elsewhere"};
        // This folder keeps the device of its parent, so comparing devices would not find the
        // mount; only the mount_root flag does.
        calls.mount_roots = {"bound here"};
        // The table's paths lie nowhere near the temporary folder. Only their last parts are
        // compared, to choose which folders to measure, and the measured device and flag then
        // decide.
        calls.mount_table = c.mount_table;
        const PosixFileSystem fs(calls, c.mounts);
        ReadDirResult r = fs.read_dir(d.path(), never);
        ASSERT_TRUE(r);
        // Read before the scan below, which goes through the same calls object and raises the
        // count.
        EXPECT_EQ(calls.stats.load(), c.lookups) << c.mount_table.has_value();
        auto m = by_name(r.value());
        EXPECT_TRUE(m["plain"].descend);
        for (const char* name : {"other_device", "bound here"}) {
            EXPECT_TRUE(m[name].is_dir) << name;
            EXPECT_EQ(m[name].descend, c.enters) << name;
        }
        EXPECT_FALSE(m["file_elsewhere"].is_dir);  // a file is counted wherever it lies
        EXPECT_EQ(m["file_elsewhere"].size, disk_bytes(d / "file_elsewhere"));

        const ScanTree t = finished(scan(fs, d.path()));
        EXPECT_EQ(t.total_folders, c.folders);
        EXPECT_EQ(t.total_files, c.files);
        EXPECT_EQ(child(t, t.root_node(), "other_device") != nullptr, c.enters);
    }
}

// The scan's staged listing is what read_dir's listing stages to: the same sizes, the same folders
// entered with every byte of their names, and the same failures.
TEST(PosixFileSystem, TheScansListingIsTheStagedListing) {
    TempDir d;
    d.write("a", 5000);
    d.write("b", 1);
    d.write("bad\xff/f", 1);
    d.mkdir("sub");
    d.mkdir("System Volume Information");
    d.mkdir("mounted");
    ASSERT_EQ(::symlink("sub", (d / "link").c_str()), 0);
    struct Case {
        const char* what;
        void (*arrange)(FaultyCalls&);
        std::string folder;
    };
    const Case cases[] = {
        {"listed", [](FaultyCalls& c) { c.on_other_device = {"mounted"}; }, d.path()},
        {"gone", [](FaultyCalls&) {}, d / "gone"},
        {"denied", [](FaultyCalls& c) { c.open_errno = EACCES; }, d.path()},
        {"broken off", [](FaultyCalls& c) { c.readdir_errno_after = 3; }, d.path()},
    };
    for (const Case& c : cases) {
        FaultyCalls calls;
        c.arrange(calls);
        const PosixFileSystem fs(calls);
        ReadDirResult listing = fs.read_dir(c.folder, never);
        const StagedListingResult staged = fs.stage_dir(c.folder, never);
        ASSERT_EQ(staged.ok(), listing.ok()) << c.what;
        // The missing folder does not stop here, as it lists as empty; denied and broken off do,
        // once their messages have been compared.
        if (!listing) {
            EXPECT_EQ(staged.error().message, listing.error().message) << c.what;
            continue;
        }
        const StagedListing expected = stage_listing(listing.value());
        EXPECT_EQ(staged.value().own_size, expected.own_size) << c.what;
        EXPECT_EQ(staged.value().files, expected.files) << c.what;
        // Vectors, so the order of the names has to agree as well.
        std::vector<std::pair<std::string, std::string>> names, expected_names;
        for (const FolderName& n : staged.value().names) names.emplace_back(n.text(), n.units());
        for (const FolderName& n : expected.names) expected_names.emplace_back(n.text(), n.units());
        EXPECT_EQ(names, expected_names) << c.what;
    }
    // Without the simulated device, mounted is an ordinary folder and is entered. System Volume
    // Information is left out by its name.
    const StagedListing listed = PosixFileSystem().stage_dir(d.path(), never).value();
    EXPECT_EQ(listed.files, 3u);  // a, b and the link
    std::set<std::pair<std::string, std::string>> entered;
    // units() gives the raw bytes where they differ from the shown text and is empty where they
    // don't, as for sub.
    for (const FolderName& n : listed.names) entered.emplace(n.text(), n.units());
    EXPECT_EQ(entered, (std::set<std::pair<std::string, std::string>>{
                           {"bad\xef\xbf\xbd", "bad\xff"}, {"mounted", ""}, {"sub", ""}}));
}

TEST(MountTable, NamesTheLastPartOfEveryMountPoint) {
    // The table writes special characters as a backslash and three octal digits: \040 is 32, a
    // space, and \134 is 92, a backslash.
    const std::optional<MountPointNames> names = mount_point_names(
        "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
        "30 22 0:40 / /home/a\\040b\\134c rw - tmpfs tmpfs rw\n"
        "\n"
        "31 22 0:41 / /mnt/data/ rw - tmpfs tmpfs rw\n"
        "32 22 0:42 / /proc rw - proc proc rw");  // the last line without its newline
    ASSERT_TRUE(names);
    // Four mount points give three names, since the root has no last part. The empty line is
    // passed over, and the trailing slash of /mnt/data/ is ignored.
    EXPECT_EQ(names->size(), 3u);
    for (const char* name : {"a b\\c", "data", "proc"}) EXPECT_TRUE(names->may_be_mount_point(name)) << name;
    // Parents of a mount point are not mount points themselves, and a name is known only in its
    // decoded form.
    for (const char* name : {"home", "mnt", "", "a\\040b\\134c", "/"})
        EXPECT_FALSE(names->may_be_mount_point(name)) << name;

    // A table in another form rules out nothing.
    for (const char* odd : {"22 1 8:1\n", "22 1 8:1 / relative rw - x x rw\n", "22 1 8:1 / /a\\04 rw\n",
                            "22 1 8:1 / /a\\9zz rw\n"})
        EXPECT_FALSE(mount_point_names(odd)) << odd;
    // An empty table is valid and names no mount points, whereas an odd one gives no result at
    // all, so that no folder is ruled out by mistake.
    EXPECT_EQ(mount_point_names("")->size(), 0u);
}

struct Chain {
    std::string deepest;  // the path of the deepest folder
    // What a scan of the root should total; bytes is the space on disk, not the logical size.
    std::uint64_t files = 0, bytes = 0;
};

// A chain of `depth` folders named `name` in `root`, made relative to descriptors since its paths
// outgrow PATH_MAX, with a file in the folders at depths 0, every, 2 × every, ... and the deepest.
Chain make_chain(const std::string& root, const std::string& name, int depth, int every) {
    Chain chain{root, 0, 0};
    int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) throw std::runtime_error("open " + root);
    for (int level = 0;; ++level) {
        // For a depth of 1500 and a step of 100 this gives 16 files, at 0, 100 and so on to 1500.
        // The deepest level meets both conditions but gets one file.
        if (level % every == 0 || level == depth) {
            const int file = ::openat(fd, "data", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
            if (file < 0) throw std::runtime_error("create data at depth " + std::to_string(level));
            testing::write_data(file, 1000 + static_cast<std::uint64_t>(level), "data");
            struct stat st;
            ::fstat(file, &st);
            ::close(file);
            ++chain.files;
            // st_blocks counts units of 512 bytes, whatever block size the file system uses.
            chain.bytes += static_cast<std::uint64_t>(st.st_blocks) * 512;
        }
        // Leaving before mkdirat gives exactly depth folders below the root, with the last file in
        // the deepest.
        if (level == depth) break;
        if (::mkdirat(fd, name.c_str(), 0755) != 0)
            throw std::runtime_error("mkdir at depth " + std::to_string(level));
        // The child is opened through its parent's descriptor before that one is closed, so at
        // most two folders are open at a time, however long the chain.
        const int next = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(fd);
        if (next < 0) throw std::runtime_error("open at depth " + std::to_string(level));
        fd = next;
        // Built only for the caller to compare with; no call here is given this path.
        chain.deepest += "/" + name;
    }
    ::close(fd);
    return chain;
}

TEST(PosixFileSystem, FoldersDeeperThanPathMaxAreListedAndCounted) {
    struct Case {
        int depth;
        const char* name;
        int every;
    };
    // Paths of about 15,000 and 10,000 bytes: each folder below the first few hundred levels takes
    // several steps to reach.
    for (const Case& c : {Case{1500, "directory", 100}, Case{5000, "d", 1000}}) {
        TempDir d;
        const Chain chain = make_chain(d.path(), c.name, c.depth, c.every);
        // A path more than twice the limit can't be covered in two steps, so longer walks are
        // tested too.
        ASSERT_GT(chain.deepest.size(), 2u * PATH_MAX);

        FaultyCalls calls;
        const PosixFileSystem fs(calls);
        const ScanTree t = finished(scan(fs, d.path()));
        EXPECT_EQ(t.unreadable_folders, 0u) << c.depth;
        EXPECT_EQ(t.total_folders, static_cast<std::uint64_t>(c.depth));
        EXPECT_EQ(t.total_files, chain.files) << c.depth;
        EXPECT_EQ(t.root_node().size, chain.bytes) << c.depth;
        // The chain has one folder per level, each found through the one above, so the last node
        // is the deepest folder.
        EXPECT_EQ(node_path(t, t.nodes.size() - 1),
                  chain.deepest);  // shown by its whole path, as any other folder
        EXPECT_EQ(t.nodes.back().file_count, 1u) << c.depth;
        // PATH_MAX includes the terminating zero, so a path handed to the system must be shorter
        // than it.
        EXPECT_LT(calls.longest_open.load(), static_cast<std::size_t>(PATH_MAX)) << c.depth;
        // Each folder past PATH_MAX is opened by one call, relative to the folder above it, which was
        // kept open: the lookups grow with the depth, not with its square.
        int deep = 0;
        // Counts the folders whose whole path, with its terminator, no longer fits into PATH_MAX.
        for (NodeId id = 0; id < t.nodes.size(); ++id) deep += node_path(t, id).size() >= PATH_MAX;
        EXPECT_GT(calls.opens_at.load(), 0) << c.depth;
        EXPECT_LE(calls.opens_at.load(), deep) << c.depth;

        // A step that fails fails the folder, named by its whole path, whether the path is opened from
        // its start or from a kept folder.
        FaultyCalls denied;
        denied.open_at_errno = EACCES;
        // Set only now, after the scan has succeeded. The file system fs uses this object and has
        // already walked the chain, whereas the one made from denied starts afresh.
        calls.open_at_errno = EACCES;
        const std::size_t open_before = open_descriptors();
        // The temporary file system is gone at the end of this statement, so descriptors it kept
        // are not in the count that follows.
        EXPECT_EQ(error_of(PosixFileSystem(denied).read_dir(chain.deepest, never)),
                  system_error_text(EACCES) + " (" + chain.deepest + ")");
        EXPECT_EQ(open_descriptors(), open_before) << "a step that failed left a descriptor open";
        EXPECT_EQ(error_of(fs.read_dir(chain.deepest, never)),
                  system_error_text(EACCES) + " (" + chain.deepest + ")");
    }
}

TEST(PosixFileSystem, AFolderOfManyLongNamesIsListedWhole) {
    // Its entries take many reads of the listing's buffer, and the next folder listed on the same
    // thread reuses that buffer.
    TempDir d;
    d.mkdir("many");
    std::set<std::string> written;
    for (int i = 0; i < 1500; ++i) {
        // The number in front makes each name unique. Names of 202 to 205 bytes, 1500 of them,
        // come to about 300,000 bytes.
        std::string name = std::to_string(i) + "-" + std::string(200, static_cast<char>('a' + i % 26));
        d.write("many/" + name, static_cast<std::size_t>(i % 3));
        written.insert(std::move(name));
    }
    d.write("after", 1);
    const PosixFileSystem fs;
    // The second round lists the large folder again after the small one has used the buffer, so
    // leftovers of either would show up as wrong names.
    for (int round = 0; round < 2; ++round) {
        ReadDirResult r = fs.read_dir(d / "many", never);
        ASSERT_TRUE(r);
        std::set<std::string> listed;
        // A name listed twice fails here; one that is missing or made up fails the comparison of
        // the sets.
        for (const DirEntry& e : r.value()) EXPECT_TRUE(listed.insert(e.name).second) << e.name;
        EXPECT_EQ(listed, written);
        ReadDirResult after = fs.read_dir(d.path(), never);
        ASSERT_TRUE(after);
        EXPECT_EQ(after.value().size(), 2u);
    }
}

TEST(PosixFileSystem, CancellationIsSeenBeforeListingAndEvery256Entries) {
    TempDir d;
    // There have to be more than 512 entries, or the listing would end before the second check.
    for (int i = 0; i < 600; ++i) d.write("f" + std::to_string(i), 0);
    // Already set when the listing starts, so the call must give up without returning entries.
    const std::atomic<bool> set{true};
    ReadDirResult before = PosixFileSystem().read_dir(d.path(), set);
    ASSERT_FALSE(before);
    EXPECT_TRUE(before.error().is_cancelled());

    std::atomic<bool> cancel{false};
    FaultyCalls calls;
    calls.cancel_after_entries = &cancel;
    calls.cancel_after = 300;  // after the check at 256, before the one at 512
    ReadDirResult during = PosixFileSystem(calls).read_dir(d.path(), cancel);
    // The flag goes up at call 301, so the result is a cancellation although reading had begun;
    // the entries read until then are not handed back as a listing.
    ASSERT_FALSE(during);
    EXPECT_TRUE(during.error().is_cancelled());
}

TEST(PosixFileSystem, DisplayNameIsTheLastComponent) {
    const PosixFileSystem fs;
    // Trailing slashes are dropped before the last part is taken, but the root, which is nothing
    // else, stays "/". Invalid bytes are replaced as in listings.
    const std::pair<const char*, const char*> cases[] = {
        {"/home/ann/docs", "docs"},     {"/home/ann/docs//", "docs"},     {"docs", "docs"}, {"/", "/"},
        {"caf\xc3\xa9", "caf\xc3\xa9"}, {"x/bad\xff", "bad\xef\xbf\xbd"},
    };
    for (const auto& [path, name] : cases) EXPECT_EQ(fs.display_name(path), name) << path;
}

TEST(PosixFileSystem, TheFileSystemRootIsProtected) {
    const PosixFileSystem fs;
    EXPECT_TRUE(fs.is_protected_location("/"));
    // A path of slashes alone still means the root, however many there are.
    EXPECT_TRUE(fs.is_protected_location("//"));
    EXPECT_FALSE(fs.is_protected_location("/tmp/vesk-nothing-special"));
}

TEST(PosixFileSystem, ScanTotalsMatchTheFilesOnDisk) {
    TempDir d;
    std::uint64_t expected = 0;
    for (int i = 0; i < 40; ++i) {
        // As 7 and 3 have no common factor, i % 7 and i % 3 go through all 21 pairs within the
        // first 21 files. The 40 files thus fill 7 outer folders with 3 inner ones each, the 7 +
        // 21 expected below.
        const std::string rel =
            "d" + std::to_string(i % 7) + "/e" + std::to_string(i % 3) + "/f" + std::to_string(i);
        d.write(rel, static_cast<std::uint64_t>(i) * 1000);
        expected += disk_bytes(d / rel);
    }
    const PosixFileSystem fs;
    // One worker and eight must agree with each other and with the disk, as the totals can't
    // depend on how the folders are shared out.
    const ScanTree one = finished(scan(fs, d.path(), 1));
    const ScanTree eight = finished(scan(fs, d.path(), 8));
    EXPECT_EQ(one.root_node().size, expected);
    EXPECT_EQ(eight.root_node().size, expected);
    EXPECT_EQ(one.total_files, 40u);
    EXPECT_EQ(one.total_folders, 7u + 21u);
}

}  // namespace
}  // namespace vesk::posix
