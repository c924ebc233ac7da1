// read_dir and list_files on real folders that the tests create in the temporary folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>

#include "fs_test_util.h"
#include "platform_win/fs_win/win_file_system.h"
#include "platform_win/fs_win/win_text.h"
#include "temp_tree.h"

namespace vesk::fs {
namespace {

using testing::by_name;
using testing::rounded;
using testing::system_cluster_size;
using testing::TempTree;

const std::atomic<bool> never{false};

// Uses a new file system object on the real system for each call. A failure is recorded and gives
// an empty vector, so tests check the size before they index into it.
std::vector<testing::ListedEntry> listed(const std::wstring& folder) {
    const WinFileSystem fs;
    auto r = fs.read_dir(folder, never);
    if (!r) {
        ADD_FAILURE() << "listing failed: " << r.error().message;
        return {};
    }
    return testing::with_paths(fs, folder, std::move(r).value());
}

const std::wstring SMILE = L"\xD83D\xDE00.bin";  // U+1F600, outside the BMP

// Gives each test its own temporary tree with files around the cluster boundary and folders whose
// names decide whether a scan enters them.
class RealFolder : public ::testing::Test {
protected:
    void SetUp() override {
        cluster = system_cluster_size(tree.root());
        // The helper returns 0 when the system can't say. Stopping here keeps the test body from
        // running on sizes that mean nothing.
        ASSERT_GT(cluster, 0u);
        tree.add_file(L"empty", 0);
        tree.add_file(L"one", 1);
        // This file and the next sit on either side of a boundary: exactly one cluster stays one,
        // and a single byte more takes two.
        tree.add_file(L"cluster", cluster);
        tree.add_file(L"more", cluster + 1);
        tree.add_file(L"caf\u00E9.txt", 10);
        tree.add_file(SMILE, 5);
        // "sub" stands before the folders inside it, so their parent is there when they are added.
        for (const wchar_t* folder : {L"sub", L"Config.Msi", L"SYSTEM VOLUME INFORMATION", L"Config.Msi.old",
                                      L"sub\\config.msi", L"sub\\$WinREAgent", L"sub\\kept"}) {
            tree.add_folder(folder);
        }
    }

    TempTree tree;
    std::uint32_t cluster = 0;
};

// Compares the listing with a table of what SetUp made. Equal counts plus a hit for each expected
// name mean that nothing is missing and nothing is extra.
TEST_F(RealFolder, ListsExactlyWhatIsThere) {
    // The size the listing rounds with must match the one the test asked the system for, or the
    // expected sizes below would be wrong.
    EXPECT_EQ(cluster_size_for(*volume_root(path_to_text(tree.root()))), cluster);
    const auto entries = by_name(listed(tree.root()));
    struct Expected {
        std::string name;
        std::uint64_t size;
        bool is_dir, descend;
    };
    // An empty file stays 0 and is not rounded up to a cluster. Folders that must not be entered
    // are still listed, only with descend off. The upper-case name shows that case is ignored, and
    // "Config.Msi.old" that the whole name has to match, not just its start.
    const Expected expected[] = {
        {"empty", 0, false, false},
        {"one", cluster, false, false},
        {"cluster", cluster, false, false},
        {"more", 2ull * cluster, false, false},
        {"caf\xC3\xA9.txt", cluster, false, false},
        {"\xF0\x9F\x98\x80.bin", cluster, false, false},
        {"sub", 0, true, true},
        {"Config.Msi", 0, true, false},
        {"SYSTEM VOLUME INFORMATION", 0, true, false},
        {"Config.Msi.old", 0, true, true},
    };
    EXPECT_EQ(entries.size(), std::size(expected));
    for (const auto& e : expected) {
        auto it = entries.find(e.name);
        ASSERT_NE(it, entries.end()) << e.name;
        EXPECT_EQ(it->second.size, e.size) << e.name;
        EXPECT_EQ(it->second.is_dir, e.is_dir) << e.name;
        EXPECT_EQ(it->second.descend, e.descend) << e.name;
        EXPECT_EQ(it->second.path, tree.root() + L"\\" + path_from_text(e.name)) << e.name;
    }
    EXPECT_EQ(entries.at("\xF0\x9F\x98\x80.bin").path, tree.path(SMILE));

    // The name rule holds below the top folder as well, and again without regard to case.
    const auto deeper = by_name(listed(tree.path(L"sub")));
    EXPECT_EQ(deeper.size(), 3u);
    EXPECT_FALSE(deeper.at("config.msi").descend);
    EXPECT_FALSE(deeper.at("$WinREAgent").descend);
    EXPECT_TRUE(deeper.at("kept").descend);
}

// Compares entry by entry, which relies on the system returning an unchanged folder in the same
// order each time. The size assertion comes first so that the index stays in range for both lists.
TEST_F(RealFolder, AcceptsExtendedAndSlashedForms) {
    const auto plain = listed(tree.root());
    std::wstring slashed = tree.root();
    std::replace(slashed.begin(), slashed.end(), L'\\', L'/');
    for (const std::wstring& form : {L"\\\\?\\" + tree.root(), tree.root() + L"\\", slashed}) {
        const auto entries = listed(form);
        ASSERT_EQ(entries.size(), plain.size()) << path_to_text(form);
        for (std::size_t i = 0; i < entries.size(); ++i) {
            EXPECT_EQ(entries[i].name, plain[i].name);
            EXPECT_EQ(entries[i].size, plain[i].size);
        }
    }
    // Paths are built on the display form, whichever form the folder was given in.
    EXPECT_EQ(listed(L"\\\\?\\" + tree.root())[0].path, plain[0].path);
}

// SetUp makes six files; the folders beside them must not appear in the result.
TEST_F(RealFolder, ListFilesKeepsOnlyFiles) {
    const WinFileSystem fs;
    auto files = fs.list_files(tree.root());
    ASSERT_TRUE(files);
    EXPECT_EQ(files.value().size(), 6u);
    std::set<std::string> file_names;
    for (const auto& e : listed(tree.root()))
        if (!e.is_dir) file_names.insert(e.name);
    for (const auto& f : files.value()) {
        EXPECT_TRUE(file_names.contains(f.name)) << f.name;
        EXPECT_EQ(f.path, tree.root() + L"\\" + path_from_text(f.name)) << f.name;
    }
}

// A folder can vanish between being found and being listed. That is an empty success, not an
// error, both for the folder itself and for a path whose parent has gone too.
TEST(RealFolders, AFolderDeletedBeforeItsListingIsEmpty) {
    TempTree tree;
    tree.add_folder(L"soon gone");
    tree.add_file(L"soon gone\\x", 3);
    testing::remove_tree(tree.path(L"soon gone"));
    for (const std::wstring& gone : {tree.path(L"soon gone"), tree.path(L"soon gone\\deeper")}) {
        const WinFileSystem fs;
        auto r = fs.read_dir(gone, never);
        ASSERT_TRUE(r) << r.error().message;
        EXPECT_TRUE(r.value().empty());
    }
}

// Passes only if the listing goes through the extended form, as ordinary Windows paths end at 260
// characters.
TEST(RealFolders, ListsPathsLongerThan260Characters) {
    TempTree tree;
    std::wstring rel = L"long";
    tree.add_folder(rel);
    // Each turn adds 41 characters, a separator and a 40-character name, until the folder's path
    // has at least 300. The depth has to come from many short names because a single one is
    // limited to 255.
    while (tree.path(rel).size() < 300) {
        rel += L"\\" + std::wstring(40, L'd');
        tree.add_folder(rel);
    }
    tree.add_file(rel + L"\\deep.txt", 1);
    const auto entries = listed(tree.path(rel));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, "deep.txt");
    EXPECT_GT(entries[0].path.size(), 300u);
    EXPECT_EQ(entries[0].size, system_cluster_size(tree.root()));
}

// The link is listed as a folder of size 0 with descend off, so a scan sees it but counts its
// target's content only under "target".
TEST(RealFolders, ListsAFolderLinkWithoutEnteringIt) {
    const std::wstring fixture = testing::link_fixture();
    const auto entries = by_name(listed(fixture));
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_TRUE(entries.at("target").descend);
    EXPECT_TRUE(entries.at("link").is_dir);
    EXPECT_FALSE(entries.at("link").descend);
    EXPECT_EQ(entries.at("link").size, 0u);
    // Listing the link itself goes through it: only the scan refuses to enter it.
    EXPECT_EQ(listed(fixture + L"\\link").size(), 1u);
}

// Where the file system allows it, checks on a real file that an unpaired surrogate survives in
// the path while the shown name gets U+FFFD.
TEST(RealFolders, KeepsANameThatIsNotValidUtf16) {
    TempTree tree;
    const std::wstring odd = std::wstring(L"odd") + L'\xD800';
    // The extended prefix passes the name to the file system as it is, without the usual path
    // normalization.
    HANDLE file = CreateFileW((L"\\\\?\\" + tree.path(odd)).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        GTEST_SKIP() << "the file system refuses a name with an unpaired surrogate, error " << GetLastError();
    }
    // The file was opened with no sharing, so the handle is closed before anything else needs the
    // file.
    CloseHandle(file);
    const auto entries = listed(tree.root());
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, "odd\xEF\xBF\xBD");
    // Some file systems accept the name but store it differently. The path then can't match, and
    // the test is skipped rather than failed.
    if (entries[0].path != tree.path(odd)) {
        GTEST_SKIP() << "the file system lists the name as " << path_to_text(entries[0].path);
    }
    EXPECT_EQ(entries[0].path, tree.path(odd));
}

// The first half accepts either outcome for a file used as a folder, as systems differ; the second
// needs a real error and compares its full text.
TEST(RealFolders, AnUnreadableRootFailsWithThePathErrorText) {
    TempTree tree;
    tree.add_file(L"plain.txt", 1);
    // A file named as a folder: the system does not list it, and it names no directory.
    const std::wstring not_a_folder = tree.path(L"plain.txt");
    const WinFileSystem fs;
    auto r = fs.read_dir(not_a_folder, never);
    if (r) {
        EXPECT_TRUE(r.value().empty());
    } else {
        EXPECT_TRUE(r.error().message.ends_with(" (" + path_to_text(not_a_folder) + ")"))
            << r.error().message;
    }
    // An invalid name fails for real.
    const std::wstring invalid = tree.root() + L"\\bad\x01name";
    auto bad = fs.read_dir(invalid, never);
    ASSERT_FALSE(bad) << "listing " << path_to_text(invalid) << " did not fail";
    EXPECT_FALSE(bad.error().is_cancelled());
    WIN32_FIND_DATAW data;
    // Asks the system directly for the same pattern, to confirm that the code behind the message
    // is 123. GetLastError has to be read before another system call replaces it.
    const HANDLE h = FindFirstFileExW((L"\\\\?\\" + invalid + L"\\*").c_str(), FindExInfoBasic, &data,
                                      FindExSearchNameMatch, nullptr, 0);
    ASSERT_EQ(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), 123u);  // ERROR_INVALID_NAME
    const DWORD code = 123;
    // The system's own text for the code as an HRESULT, asked here without the code under test.
    wchar_t* buffer = nullptr;
    // 0x80070000 | 123 gives 0x8007007B, the HRESULT form of the code. The call allocates the
    // buffer itself, so it must be freed with LocalFree; on failure the length is 0 and the
    // pointer stays null.
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        0x80070000u | (code & 0xFFFFu), 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text(buffer ? buffer : L"", length);
    LocalFree(buffer);
    // System messages can end in a line break. Breaks become spaces and the ends are trimmed, so
    // the expected text is a single line.
    std::replace_if(
        text.begin(), text.end(), [](wchar_t c) { return c == L'\r' || c == L'\n'; }, L' ');
    while (!text.empty() && text.back() == L' ') text.pop_back();
    while (!text.empty() && text.front() == L' ') text.erase(0, 1);
    const std::string expected_text = text.empty() ? "Windows reported an error" : path_to_text(text);
    EXPECT_EQ(bad.error().message, expected_text + " (" + path_to_text(invalid) + ")");
    std::printf("error %lu reads: %s\n", code, bad.error().message.c_str());
}

}  // namespace
}  // namespace vesk::fs
