/*
 * Tests the POSIX file system on real temporary folders, both through single read_dir calls and
 * through whole scans. Expected sizes come from disk_bytes on the same files, not from the lengths
 * written, because the space a file occupies depends on the file system below it. Failures that
 * are hard to bring about on a real disk come from FaultyCalls, which is handed to PosixFileSystem
 * and either passes a call on to the real PosixCalls or fails it with a chosen errno. Small
 * helpers turn listings and scan events into entries and nodes that can be looked up by name.
 */
#include "platform_posix/posix_file_system.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>

#include "core/scan.h"
#include "platform_posix/posix_error_text.h"
#include "temp_dir.h"

namespace vesk {
namespace {

using testing::disk_bytes;
using testing::TempDir;

// The cancel flag for listings that are meant to run to their end.
const std::atomic<bool> never{false};

// The system lists entries in no fixed order, so tests look them up by name. The key is the
// display name; should two be equal, emplace keeps the first.
std::map<std::string, DirEntry> by_name(const std::vector<DirEntry>& entries) {
    std::map<std::string, DirEntry> m;
    for (const DirEntry& e : entries) m.emplace(e.name, e);
    return m;
}

// Returns the outcome without waiting for it, so run_scan must have sent it by the time it
// returns.
ScanEvent scan(const FileSystem& fs, const std::string& root, std::uint64_t workers = 4) {
    const std::atomic<bool> cancel{false};
    ScanProgress progress;
    auto [tx, rx] = make_channel<ScanEvent>();
    run_scan(fs, root, workers, cancel, progress, tx);
    return std::move(*rx.try_recv().value);
}

// Takes the event by value because the tree is moved out of it. Any other outcome throws, which
// ends the test as failed, so callers can use the tree without a check.
ScanTree finished(ScanEvent e) {
    auto* f = std::get_if<ScanEvent::Finished>(&e.outcome);
    if (!f) throw std::runtime_error("the scan did not finish");
    return std::move(f->tree);
}

// Looks one level down only and gives nullptr if no child has the name. The pointer leads into
// t.nodes, so the tree must outlive it and stay unchanged.
const Node* child(const ScanTree& t, const Node& parent, std::string_view name) {
    for (NodeId id : parent.children)
        if (t.nodes[id].name == name) return &t.nodes[id];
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
        EXPECT_EQ(m[name].path, d / name);
    }
    // These bounds tie the sizes to known lengths, which comparing with disk_bytes alone would not
    // do.
    EXPECT_GE(m["big"].size, 70'000u);
    EXPECT_LT(m["sparse"].size, 50'000'000u);
    EXPECT_TRUE(m["sub"].is_dir);
    EXPECT_TRUE(m["sub"].descend);
    // A folder is listed with no size of its own; in a scan its size comes from what is inside.
    EXPECT_EQ(m["sub"].size, 0u);

    // A trailing slash on the folder is not doubled.
    ReadDirResult slashed = fs.read_dir(d.path() + "/", never);
    ASSERT_TRUE(slashed);
    EXPECT_EQ(by_name(slashed.value())["sub"].path, d / "sub");
}

TEST(PosixFileSystem, SymbolicLinksAreListedAsThemselvesAndNeverEntered) {
    TempDir d;
    d.write("real/data", 10'000);
    d.symlink("real", "to_dir");
    d.symlink("real/data", "to_file");
    d.symlink("/nonexistent/target", "dangling");
    d.mkdir("loop");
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
    // The data in real is counted once, although two links lead to it as well; each link adds only
    // its own blocks.
    EXPECT_EQ(t.root_node().size, disk_bytes(d / "real/data") + disk_bytes(d / "to_dir") +
                                      disk_bytes(d / "to_file") + disk_bytes(d / "dangling") +
                                      disk_bytes(d / "self") + disk_bytes(d / "loop/up"));
}

// Names match in any letter case but only as a whole: Config.Msi.old merely begins like a skipped
// name, so its file is the one of the four that counts.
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
    // The two flags differ here: the entry is still a folder, and descend is what keeps the scan
    // out of it.
    EXPECT_TRUE(m["config.msi"].is_dir);
    EXPECT_FALSE(m["config.msi"].descend);

    const ScanTree t = finished(scan(fs, d.path()));
    EXPECT_EQ(t.total_files, 1u);
    EXPECT_EQ(t.root_node().size, disk_bytes(d / "deep/Config.Msi.old/kept"));
    const Node* deep = child(t, t.root_node(), "deep");
    ASSERT_NE(deep, nullptr);
    EXPECT_NE(child(t, *deep, "Config.Msi.old"), nullptr);
    // A skipped folder gets no node in the tree, unlike an unreadable one, which keeps an empty
    // node.
    EXPECT_EQ(child(t, *deep, "$winreagent"), nullptr);
}

TEST(PosixFileSystem, NamesAreShownAsUtf8AndPathsKeepTheirBytes) {
    TempDir d;
    d.write("caf\xc3\xa9", 1);
    d.write("bad\xff", 1);
    const PosixFileSystem fs;
    ReadDirResult r = fs.read_dir(d.path(), never);
    ASSERT_TRUE(r);
    auto m = by_name(r.value());
    EXPECT_EQ(m.count("caf\xc3\xa9"), 1u);
    ASSERT_EQ(m.count("bad\xef\xbf\xbd"), 1u);
    // The name is for display and the path for opening: a path made from the replaced character
    // would not lead back to this file.
    EXPECT_EQ(m["bad\xef\xbf\xbd"].path, d / "bad\xff");
}

// A folder may vanish or be replaced while a scan runs, so read_dir answers with an empty list
// instead of an error. It therefore can't tell a wrong root from an empty folder;
// posix_root_problem can.
TEST(PosixFileSystem, AMissingFolderListsAsEmptyAndAFileAsRootToo) {
    TempDir d;
    d.write("file", 10);
    const PosixFileSystem fs;
    for (const std::string& p : {d / "gone", d / "file", d / "file/below"}) {
        ReadDirResult r = fs.read_dir(p, never);
        ASSERT_TRUE(r) << p;
        EXPECT_TRUE(r.value().empty()) << p;
    }
}

// Whether chmod 000 really denies listing here (it does not for root or with CAP_DAC_OVERRIDE).
bool permissions_are_enforced(const std::string& denied_dir) {
    // Trying the open itself covers any privilege that bypasses the mode, which a look at the user
    // id would not.
    const int fd = ::open(denied_dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) ::close(fd);
    return fd < 0;
}

TEST(PosixFileSystem, AFolderWithoutPermissionIsUnreadableAndAsRootFailsTheScan) {
    TempDir d;
    d.write("ok/f", 4096);
    d.write("locked/hidden", 4096);
    ASSERT_EQ(::chmod((d / "locked").c_str(), 0), 0);
    if (!permissions_are_enforced(d / "locked"))
        GTEST_SKIP() << "running with privileges that ignore folder permissions (root?); the errno path is "
                        "covered through the PosixCalls seam";

    const PosixFileSystem fs;
    const ScanTree t = finished(scan(fs, d.path()));
    EXPECT_EQ(t.unreadable_folders, 1u);
    EXPECT_EQ(t.total_files, 1u);
    const Node* locked = child(t, t.root_node(), "locked");
    ASSERT_NE(locked, nullptr);  // keeps its node, with nothing in it
    EXPECT_EQ(locked->size, 0u);

    // Below the root this folder was only counted as unreadable; taken as the root it leaves
    // nothing to show, so the whole scan fails.
    const ScanEvent e = scan(fs, d / "locked");
    const auto* failed = std::get_if<ScanEvent::Failed>(&e.outcome);
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(failed->message, std::string(std::strerror(EACCES)) + " (" + d / "locked" + ")");
}

// Real calls, except those a test makes fail with a chosen errno.
class FaultyCalls : public PosixCalls {
public:
    // For open, fdopen and stat a nonzero errno switches the failure on. For readdir the switch is
    // readdir_errno_after, since an errno alone would not say when to fail.
    int open_errno = 0;
    int fdopen_errno = 0;
    // Negative means no failure. With 4, the first four calls go through and the fifth fails; "."
    // and ".." use up calls too.
    int readdir_errno_after = -1;  // fail the readdir call after this many successful ones
    int readdir_errno = EIO;
    std::string stat_fail_name;
    int stat_errno = 0;
    // If set, this flag turns true as call number cancel_after + 1 begins, like a cancellation
    // arriving in the middle of a listing.
    std::atomic<bool>* cancel_after_entries = nullptr;
    int cancel_after = 0;

    int open_directory(const char* path) const override {
        // The comma operator sets errno first and then yields -1, the way the real call reports a
        // failure.
        if (open_errno) return errno = open_errno, -1;
        return PosixCalls::open_directory(path);
    }
    DIR* open_dir_stream(int fd) const override {
        // As with the real fdopendir, a failure leaves fd open and still the caller's to close.
        if (fdopen_errno) return errno = fdopen_errno, nullptr;
        return PosixCalls::open_dir_stream(fd);
    }
    struct dirent* read_dir_entry(DIR* dir) const override {
        ++calls_;
        if (cancel_after_entries && calls_ > cancel_after) *cancel_after_entries = true;
        // readdir returns null at the end of the folder as well as on an error, and only errno
        // tells the two apart.
        if (readdir_errno_after >= 0 && calls_ > readdir_errno_after) return errno = readdir_errno, nullptr;
        return PosixCalls::read_dir_entry(dir);
    }
    int stat_entry(int dir_fd, const char* name, struct stat* st) const override {
        if (stat_errno && stat_fail_name == name) return errno = stat_errno, -1;
        return PosixCalls::stat_entry(dir_fd, name, st);
    }

private:
    // Mutable because the overridden methods are const. It is never reset and not atomic, so the
    // limits hold for one listing on one thread; tests make a new object for each.
    mutable int calls_ = 0;
};

// The text for a listing that succeeded equals none of the expected messages, so a failure that
// did not happen shows up in the comparison.
std::string error_of(const ReadDirResult& r) { return r ? "(listed)" : r.error().message; }

TEST(PosixFileSystem, SystemFailuresCarryTheSystemTextAndThePath) {
    TempDir d;
    // Enough entries for a fifth readdir call to fail while the listing is under way, and an f3
    // for fstatat to fail on.
    for (int i = 0; i < 10; ++i) d.write("f" + std::to_string(i), 1);
    const std::string text = path_to_text(d.path());
    struct Case {
        const char* what;
        void (*arrange)(FaultyCalls&);
        int err;
        std::string path;
    };
    // A failed fstatat concerns one entry, so the message names that entry; the others name the
    // folder. A readdir error midway fails the whole listing, and the entries already read are not
    // returned.
    const Case cases[] = {
        {"open", [](FaultyCalls& c) { c.open_errno = EACCES; }, EACCES, text},
        {"open", [](FaultyCalls& c) { c.open_errno = ELOOP; }, ELOOP, text},
        {"fdopendir", [](FaultyCalls& c) { c.fdopen_errno = ENOMEM; }, ENOMEM, text},
        {"readdir midway", [](FaultyCalls& c) { c.readdir_errno_after = 4; }, EIO, text},
        {"fstatat", [](FaultyCalls& c) { c.stat_fail_name = "f3", c.stat_errno = EACCES; }, EACCES, text + "/f3"},
    };
    for (const Case& c : cases) {
        FaultyCalls calls;
        c.arrange(calls);
        const PosixFileSystem fs(calls);
        EXPECT_EQ(error_of(fs.read_dir(d.path(), never)), system_error_text(c.err) + " (" + c.path + ")") << c.what;
    }
    EXPECT_EQ(system_error_text(EACCES), std::strerror(EACCES));
    // A number without a system message of its own must still give some text.
    EXPECT_FALSE(system_error_text(99999).empty());
}

TEST(PosixFileSystem, VanishedEntriesAndFoldersAreNotErrors) {
    TempDir d;
    d.write("a", 1);
    d.write("b", 1);
    // ENOENT stands for a folder deleted since its parent was listed, ENOTDIR for one replaced by
    // something else.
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

TEST(PosixFileSystem, CancellationIsSeenBeforeListingAndEvery256Entries) {
    TempDir d;
    // With 600 files, a flag raised after the check at 256 still has another check ahead of it.
    for (int i = 0; i < 600; ++i) d.write("f" + std::to_string(i), 0);
    const std::atomic<bool> set{true};
    ReadDirResult before = PosixFileSystem().read_dir(d.path(), set);
    ASSERT_FALSE(before);
    EXPECT_TRUE(before.error().is_cancelled());

    std::atomic<bool> cancel{false};
    FaultyCalls calls;
    calls.cancel_after_entries = &cancel;
    calls.cancel_after = 300;  // after the check at 256, before the one at 512
    ReadDirResult during = PosixFileSystem(calls).read_dir(d.path(), cancel);
    ASSERT_FALSE(during);
    EXPECT_TRUE(during.error().is_cancelled());
}

TEST(PosixFileSystem, DisplayNameIsTheLastComponent) {
    const PosixFileSystem fs;
    // Trailing slashes are ignored, but the root keeps its slash because it has no component to
    // show.
    const std::pair<const char*, const char*> cases[] = {
        {"/home/ann/docs", "docs"}, {"/home/ann/docs//", "docs"}, {"docs", "docs"},
        {"/", "/"},                 {"caf\xc3\xa9", "caf\xc3\xa9"}, {"x/bad\xff", "bad\xef\xbf\xbd"},
    };
    for (const auto& [path, name] : cases) EXPECT_EQ(fs.display_name(path), name) << path;
}

TEST(PosixFileSystem, TheFileSystemRootIsProtected) {
    const PosixFileSystem fs;
    EXPECT_TRUE(fs.is_protected_location("/"));
    // Another spelling of the root, which a plain comparison with "/" would miss.
    EXPECT_TRUE(fs.is_protected_location("//"));
    EXPECT_FALSE(fs.is_protected_location("/tmp/vesk-nothing-special"));
}

TEST(PosixFileSystem, ScanTotalsMatchTheFilesOnDisk) {
    TempDir d;
    std::uint64_t expected = 0;
    for (int i = 0; i < 40; ++i) {
        // The pair i % 7, i % 3 repeats only after 21 steps, so 40 files reach all 21 pairs: 7
        // outer folders with 3 inner ones each.
        const std::string rel = "d" + std::to_string(i % 7) + "/e" + std::to_string(i % 3) + "/f" + std::to_string(i);
        d.write(rel, static_cast<std::uint64_t>(i) * 1000);
        expected += disk_bytes(d / rel);
    }
    const PosixFileSystem fs;
    // The totals must not depend on how the folders are shared out among the workers.
    const ScanTree one = finished(scan(fs, d.path(), 1));
    const ScanTree eight = finished(scan(fs, d.path(), 8));
    EXPECT_EQ(one.root_node().size, expected);
    EXPECT_EQ(eight.root_node().size, expected);
    EXPECT_EQ(one.total_files, 40u);
    EXPECT_EQ(one.total_folders, 7u + 21u);
}

}  // namespace
}  // namespace vesk
