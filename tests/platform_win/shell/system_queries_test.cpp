/*
 * Checks the system drive's root and the dark mode query against values the tests put in place
 * themselves. The drive tests set SystemDrive for one case at a time through a scoped guard; the
 * theme test writes the current user's registry value with reg.exe before each query and deletes
 * it at the end.
 */
#include "platform_win/shell/system_queries.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string>

namespace vesk::shell {

using ui::label_for_drive_root;

namespace {

// Sets an environment variable for the test's lifetime, putting the old value back after.
class ScopedVariable {
public:
    ScopedVariable(const wchar_t* name, const wchar_t* value) : name_(name) {
        wchar_t buffer[512];
        const DWORD n = GetEnvironmentVariableW(name, buffer, 512);
        // The call returns 0 for an unset variable and the needed size when the buffer is too
        // small, so only lengths 1 to 511 mean that the buffer holds the value.
        if (n > 0 && n < 512) old_ = std::wstring(buffer, n);
        SetEnvironmentVariableW(name, value);
    }
    ~ScopedVariable() { SetEnvironmentVariableW(name_, old_ ? old_->c_str() : nullptr); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const wchar_t* name_;
    std::optional<std::wstring> old_;
};

TEST(SystemDriveRoot, FromTheSystemDriveVariable) {
    struct Case {
        const wchar_t* value;
        const wchar_t* root;
        const char* label;
    };
    // Spaces around the value are dropped and the root ends in exactly one backslash. The root
    // keeps the letter's case while the label shows it in upper case; a share's label is its path
    // without the final backslash.
    const Case cases[] = {
        {L"D:", L"D:\\", "Local Disk (D:)"},
        {L" c:\\ ", L"c:\\", "Local Disk (C:)"},
        {L"\\\\server\\share", L"\\\\server\\share\\", "\\\\server\\share"},
    };
    for (const auto& c : cases) {
        ScopedVariable drive(L"SystemDrive", c.value);
        const PlatformPath root = system_drive_root();
        EXPECT_EQ(root, c.root);
        EXPECT_EQ(label_for_drive_root(root), c.label);
    }
}

TEST(SystemDriveRoot, UnsetFallsBackToTheWindowsDirectory) {
    wchar_t windows[260];
    const UINT n = GetWindowsDirectoryW(windows, 260);
    ASSERT_GE(n, 2u);
    const std::wstring expected = std::wstring(windows, 2) + L"\\";
    // A null value removes the variable; an empty one, or one of only spaces and a backslash, has
    // to count as unset too.
    for (const wchar_t* value : {static_cast<const wchar_t*>(nullptr), L"", L"  \\ "}) {
        ScopedVariable drive(L"SystemDrive", value);
        EXPECT_EQ(system_drive_root(), expected);
    }
}

// Runs Wine's (or Windows') reg.exe on the current user's theme key and returns its exit code.
DWORD run_reg(const std::wstring& arguments) {
    // The key goes in at the first space: "add /t REG_DWORD /d 0" becomes add, the key, /v with
    // the value name, then the rest and /f. "delete " needs its trailing space, since substr
    // throws when find has found none.
    std::wstring command =
        L"reg.exe " + arguments.substr(0, arguments.find(L' ')) +
        L" \"HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize\" /v AppsUseLightTheme" +
        arguments.substr(arguments.find(L' ')) + L" /f";
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;  // reg's report goes nowhere
    PROCESS_INFORMATION pi{};
    // CreateProcessW may write to the command line, so it gets the string's own mutable buffer.
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr,
                        &si, &pi))
        return static_cast<DWORD>(-1);
    WaitForSingleObject(pi.hProcess, 30000);
    DWORD code = static_cast<DWORD>(-1);
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return code;
}

TEST(QueryDarkMode, ReadsTheAppThemeValue) {
    struct Case {
        const wchar_t* reg_arguments;  // "add ..." or "delete "
        bool dark;
    };
    const Case cases[] = {
        {L"delete ", false},
        {L"add /t REG_DWORD /d 0", true},
        {L"add /t REG_DWORD /d 2", false},
        {L"add /t REG_DWORD /d 1", false},
        {L"add /t REG_SZ /d 0", false},  // the right number in the wrong type
    };
    for (const auto& c : cases) {
        const DWORD code = run_reg(c.reg_arguments);
        // Deleting fails when the value is already absent, which is the state wanted, so only the
        // add commands must succeed.
        if (std::wstring_view(c.reg_arguments) != L"delete ") {
            ASSERT_EQ(code, 0u) << c.reg_arguments;
        }
        EXPECT_EQ(query_dark_mode(), c.dark) << c.reg_arguments;
    }
    (void)run_reg(L"delete ");  // the prefix's default: no value
}

}  // namespace
}  // namespace vesk::shell
