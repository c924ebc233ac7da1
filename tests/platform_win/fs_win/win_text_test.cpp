// The forms and tests that ask the system: absolute paths, the protected test.
#include <gtest/gtest.h>

#include <windows.h>

#include "fake_fs_api.h"
#include "fs_test_util.h"
#include "platform_win/fs_rules/path_forms.h"
#include "platform_win/fs_win/win_file_system.h"
#include "platform_win/fs_win/win_text.h"
#include "platform_win/system/environment.h"
#include "temp_tree.h"

namespace vesk::fs {

using sys::environment_variable;

namespace {

// The trailing backslash is dropped so that callers can append "\\name" in a drive's root too:
// "C:\" becomes "C:".
std::string current_directory() {
    wchar_t buffer[MAX_PATH];
    const DWORD length = GetCurrentDirectoryW(MAX_PATH, buffer);
    std::wstring dir(buffer, length);
    if (!dir.empty() && dir.back() == L'\\') dir.pop_back();
    return path_to_text(dir);
}

TEST(AbsoluteDisplayUnits, ResolvesRelativeFormsOnly) {
    const std::string cwd = current_directory();
    const auto shown = [](PlatformPathView path) { return path_to_text(absolute_display_units(path)); };
    EXPECT_EQ(shown(L"sub\\x"), cwd + "\\sub\\x");
    EXPECT_EQ(shown(L"sub/x"), cwd + "\\sub\\x");
    // A path that starts with one backslash takes just the drive from the current directory, the
    // first two characters of cwd, so the test has to run from a drive letter.
    EXPECT_EQ(shown(L"\\x"), cwd.substr(0, 2) + "\\x");
    // An absolute path keeps its ".." as written; the call changes its form and doesn't resolve
    // it.
    EXPECT_EQ(shown(L"C:\\x\\..\\y"), "C:\\x\\..\\y");
    EXPECT_EQ(shown(L"\\\\?\\C:\\x"), "C:\\x");
    EXPECT_EQ(shown(L"\\\\?\\UNC\\srv/share"), "\\\\srv\\share");
    EXPECT_EQ(shown(L"c:/a/b"), "c:\\a\\b");
    EXPECT_EQ(shown(L""), "");
    // 600 units exceed MAX_PATH (260), so a result cut to a buffer of that size would fail here.
    EXPECT_EQ(shown(std::wstring(600, L'a')), cwd + "\\" + std::string(600, 'a'));
}

TEST(AbsoluteDisplayUnits, KeepsAnUnpairedSurrogate) {
    // Its text would read U+FFFD, which could name another item; the units reach the shell as they are.
    EXPECT_EQ(absolute_display_units(L"C:/dir/a\xD800"), L"C:\\dir\\a\xD800");
    const PlatformPath relative = absolute_display_units(L"sub\\a\xDC00");
    // Compared by its ending in raw units, because the text form can't show an unpaired surrogate.
    // The next check proves that a folder was really put in front.
    EXPECT_TRUE(relative.ends_with(L"\\sub\\a\xDC00")) << path_to_text(relative);
    EXPECT_NE(relative, L"sub\\a\xDC00");
}

TEST(WinFileSystem, NamesRootsAndRefusesProtectedLocations) {
    const WinFileSystem fs;
    EXPECT_EQ(fs.display_name(L"\\\\?\\C:\\"), "C:");
    EXPECT_EQ(fs.display_name(L"C:\\Program Files\\"), "Program Files");

    const auto saved = environment_variable(L"USERPROFILE");
    // A made-up profile gives the same answers on any machine. The Desktop folder below it must be
    // refused despite other case and slashes, while a file on that Desktop is allowed.
    SetEnvironmentVariableW(L"USERPROFILE", L"C:\\Users\\ann");
    EXPECT_TRUE(fs.is_protected_location(L"c:/users/ann/Desktop"));
    EXPECT_TRUE(fs.is_protected_location(L"\\\\?\\C:\\Windows"));
    EXPECT_FALSE(fs.is_protected_location(L"C:\\Users\\ann\\Desktop\\notes.txt"));
    // A null value deletes the variable. Without a profile the Desktop path is an ordinary folder,
    // but a bare drive such as D: stays protected.
    SetEnvironmentVariableW(L"USERPROFILE", nullptr);
    EXPECT_EQ(environment_variable(L"USERPROFILE"), std::nullopt);
    EXPECT_FALSE(fs.is_protected_location(L"C:\\Users\\ann\\Desktop"));
    EXPECT_TRUE(fs.is_protected_location(L"D:"));
    // If the variable was unset before the test, null removes it again instead of leaving it
    // empty.
    SetEnvironmentVariableW(L"USERPROFILE", saved ? saved->c_str() : nullptr);
}

// Sets USERPROFILE for one test and puts the old value back.
class ProfileOverride {
public:
    // The old value is read in the initialiser, before the body overwrites the variable.
    explicit ProfileOverride(const std::wstring& value) : saved_(environment_variable(L"USERPROFILE")) {
        SetEnvironmentVariableW(L"USERPROFILE", value.c_str());
    }
    ~ProfileOverride() { SetEnvironmentVariableW(L"USERPROFILE", saved_ ? saved_->c_str() : nullptr); }

private:
    std::optional<PlatformPath> saved_;
};

TEST(WinFileSystem, RefusesOtherPathsOfAProtectedFolder) {
    // The profile is the link fixture's target; "link" is the same folder under another name.
    const std::wstring fixture = testing::link_fixture();
    // Must live until the end of the test: the second override below saves this value, and as
    // locals die in reverse order it is put back first, then the original.
    const ProfileOverride profile(fixture + L"\\target");
    const WinFileSystem fs;
    EXPECT_TRUE(fs.is_protected_location(fixture + L"\\target"));
    EXPECT_TRUE(fs.is_protected_location(fixture + L"\\link"));
    // What lies inside the protected folder is not protected, even when reached through the link.
    EXPECT_FALSE(fs.is_protected_location(fixture + L"\\link\\big.bin"));
    EXPECT_FALSE(fs.is_protected_location(fixture + L"\\missing"));

    // The same folders through a second drive letter: under Wine, Z: shows the whole Unix file system,
    // which holds C: too. (Windows has no such drive; a substituted one would do, but Wine's
    // DefineDosDeviceW makes drives that cannot be opened.)
    const testing::TempTree tree;
    tree.add_folder(L"Documents");
    tree.add_folder(L"Other");
    // The tree's root now plays the profile, so its Documents folder is protected and its Other
    // folder is not.
    const ProfileOverride tree_profile(tree.root());
    EXPECT_TRUE(fs.is_protected_location(tree.path(L"Documents")));
    using UnixNameFn = char*(CDECL*)(const wchar_t*);
    // Wine's kernel32 exports this function and Windows' doesn't, so a null pointer here means
    // there is no Z: alias to test.
    const auto unix_name = reinterpret_cast<UnixNameFn>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    char* unix_root = unix_name ? unix_name(tree.root().c_str()) : nullptr;
    if (!unix_root) {
        std::printf("not under Wine: no second drive letter to try\n");
        return;
    }
    std::wstring alias = L"Z:";
    // Turns a Unix path into one on Z:, for example /tmp/t into Z:\tmp\t.
    for (const char* c = unix_root; *c; ++c) alias.push_back(*c == '/' ? L'\\' : static_cast<wchar_t>(*c));
    // Wine allocates the returned name on the process heap and leaves freeing it to the caller.
    HeapFree(GetProcessHeap(), 0, unix_root);
    EXPECT_TRUE(fs.is_protected_location(alias + L"\\Documents")) << wide_to_text(alias);
    // Other case and a trailing backslash must not hide the folder either.
    EXPECT_TRUE(fs.is_protected_location(alias + L"\\documents\\"));
    EXPECT_TRUE(fs.is_protected_location(alias));
    EXPECT_FALSE(fs.is_protected_location(alias + L"\\Other"));
}

TEST(WinFileSystem, ComparesObjectsWhereNoTextRuleCan) {
    // The fake lets the test state which paths name the same object. The share path and the short
    // name get the identity of C:\windows, so they are refused although their text differs.
    testing::FakeFsApi api;
    // Bit 0 stands for A:, so bit 2 is C:.
    api.drives = 1u << 2;  // C: only
    const FileIdentity windows{7, 100}, other{7, 101};
    api.identities[L"\\\\?\\C:\\windows"] = windows;
    api.identities[L"\\\\?\\UNC\\localhost\\C$\\Windows"] = windows;
    api.identities[L"\\\\?\\C:\\WINDOW~1"] = windows;
    api.identities[L"\\\\?\\C:\\Data"] = other;
    api.identities[L"\\\\?\\UNC\\srv\\d\\Windows"] = FileIdentity{8, 100};  // same index, other volume
    const ProfileOverride profile(L"C:\\Users\\ann");
    const WinFileSystem fs(api);
    EXPECT_TRUE(fs.is_protected_location(L"\\\\localhost\\C$\\Windows"));
    EXPECT_TRUE(fs.is_protected_location(L"C:\\WINDOW~1"));
    EXPECT_FALSE(fs.is_protected_location(L"C:\\Data"));
    // Index 100 matches the Windows folder, but volume 8 is not volume 7; both parts of an
    // identity have to agree.
    EXPECT_FALSE(fs.is_protected_location(L"\\\\srv\\d\\Windows"));
    // This path was given no identity, and a path that can't be compared is not protected for that
    // reason alone.
    EXPECT_FALSE(fs.is_protected_location(L"C:\\Nowhere"));
}

}  // namespace
}  // namespace vesk::fs
