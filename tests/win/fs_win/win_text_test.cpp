// The texts and forms that ask the system: error messages, absolute paths, the protected test.
#include <gtest/gtest.h>

#include <windows.h>

#include "platform_win/fs_win/win_file_system.h"
#include "platform_win/fs_win/win_text.h"

namespace vesk {
namespace {

std::string current_directory() {
    wchar_t buffer[MAX_PATH];
    const DWORD length = GetCurrentDirectoryW(MAX_PATH, buffer);
    std::wstring dir(buffer, length);
    // Only a drive's root ends in a backslash. Without it the tests can append "\\sub" and not get
    // two in a row.
    if (!dir.empty() && dir.back() == L'\\') dir.pop_back();
    return path_to_text(dir);
}

TEST(AbsoluteDisplayPath, ResolvesRelativeFormsOnly) {
    const std::string cwd = current_directory();
    EXPECT_EQ(absolute_display_path(L"sub\\x"), cwd + "\\sub\\x");
    EXPECT_EQ(absolute_display_path(L"sub/x"), cwd + "\\sub\\x");
    // A path that starts at the root takes only the drive from the current directory: in C:\work,
    // \x is C:\x.
    EXPECT_EQ(absolute_display_path(L"\\x"), cwd.substr(0, 2) + "\\x");
    // A full path is not resolved, so its ".." stays.
    EXPECT_EQ(absolute_display_path(L"C:\\x\\..\\y"), "C:\\x\\..\\y");
    EXPECT_EQ(absolute_display_path(L"\\\\?\\C:\\x"), "C:\\x");
    EXPECT_EQ(absolute_display_path(L"\\\\?\\UNC\\srv/share"), "\\\\srv\\share");
    EXPECT_EQ(absolute_display_path(L"c:/a/b"), "c:\\a\\b");
    EXPECT_EQ(absolute_display_path(L""), "");
    // Longer than MAX_PATH, so a result buffer of that fixed size would not do.
    EXPECT_EQ(absolute_display_path(std::wstring(600, L'a')), cwd + "\\" + std::string(600, 'a'));
}

TEST(ErrorTexts, UseTheSystemTextOrAFallback) {
    // 5 is access denied. The wording depends on the system's language, so only its form is
    // checked.
    const std::string denied = windows_error_text(5);
    EXPECT_FALSE(denied.empty());
    EXPECT_FALSE(denied.starts_with("Windows error"));
    EXPECT_EQ(denied.find_first_of("\r\n"), std::string::npos);
    EXPECT_EQ(windows_error_text(0xE0001234u), "Windows error 0xE0001234");
    EXPECT_EQ(path_error_text(L"\\\\?\\C:\\x", 0x3F00), "Windows reported an error (C:\\x)");
    const std::string listing = path_error_text(L"C:\\x", 5);
    std::printf("access denied on C:\\x reads: %s\n", listing.c_str());
    EXPECT_TRUE(listing.ends_with(" (C:\\x)"));
}

TEST(WinFileSystem, NamesRootsAndRefusesProtectedLocations) {
    const WinFileSystem fs;
    EXPECT_EQ(fs.display_name(L"\\\\?\\C:\\"), "C:");
    EXPECT_EQ(fs.display_name(L"C:\\Program Files\\"), "Program Files");

    // The environment belongs to the whole process, so the value is put back at the end for the
    // tests that follow.
    const auto saved = environment_variable(L"USERPROFILE");
    SetEnvironmentVariableW(L"USERPROFILE", L"C:\\Users\\ann");
    EXPECT_TRUE(fs.is_protected_location(L"c:/users/ann/Desktop"));
    EXPECT_TRUE(fs.is_protected_location(L"\\\\?\\C:\\Windows"));
    EXPECT_FALSE(fs.is_protected_location(L"C:\\Users\\ann\\Desktop\\notes.txt"));
    SetEnvironmentVariableW(L"USERPROFILE", nullptr);
    EXPECT_EQ(environment_variable(L"USERPROFILE"), std::nullopt);
    // The same folder was protected above. The profile is therefore looked up at each call, not
    // kept from when fs was made.
    EXPECT_FALSE(fs.is_protected_location(L"C:\\Users\\ann\\Desktop"));
    EXPECT_TRUE(fs.is_protected_location(L"D:"));
    // A null value removes the variable, which is right if it was not set before.
    SetEnvironmentVariableW(L"USERPROFILE", saved ? saved->c_str() : nullptr);
}

}  // namespace
}  // namespace vesk
