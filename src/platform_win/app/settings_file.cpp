/*
 * Loads and stores the settings text as one block, and decides at start where it lives and whether
 * to ignore it. Reading gives the whole text or nothing, with no reason for a failure, whereas
 * writing reports the system's message for the step that failed. A write passes through a second
 * file in the same folder, which takes the real name only once it is complete and closed.
 */
#include "platform_win/app/settings_file.h"

#include <windows.h>

#include <shellapi.h>

#include "platform_win/fs_rules/path_forms.h"
#include "platform_win/fs_win/handles.h"
#include "platform_win/system/environment.h"
#include "platform_win/system/system_error_text.h"

namespace vesk::app {
namespace {

constexpr wchar_t FILE_NAME[] = L"settings.ini";
constexpr wchar_t TEMP_NAME[] = L"settings.ini.new";

PlatformPath in_folder(const PlatformPath& folder, const wchar_t* name) {
    PlatformPath p = folder;
    if (!p.empty() && p.back() != L'\\' && p.back() != L'/') p.push_back(L'\\');
    return fs::to_extended_path(p + name);
}

Error system_error(DWORD code) {
    return Error{sys::windows_error_text(code)};
}

}  // namespace

std::optional<std::string> SettingsFile::read() {
    if (!folder_) return std::nullopt;
    // Without write sharing, the open fails while another handle is writing the file, so
    // half-written text isn't picked up.
    const fs::unique_file file(CreateFileW(in_folder(*folder_, FILE_NAME).c_str(), GENERIC_READ,
                                           FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                           FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return std::nullopt;
    LARGE_INTEGER size{};
    // The size is checked before the buffer is allocated, so an oversized file costs no memory.
    if (!GetFileSizeEx(file.get(), &size) || size.QuadPart < 0 ||
        static_cast<std::uint64_t>(size.QuadPart) > ui::MAX_SETTINGS_BYTES)
        return std::nullopt;
    std::string text(static_cast<std::size_t>(size.QuadPart), '\0');
    DWORD got = 0;
    // An empty file skips the read and yields an empty string, which differs from no result. A
    // short read counts as a failure.
    if (!text.empty() &&
        (!ReadFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &got, nullptr) ||
         got != text.size()))
        return std::nullopt;
    return text;
}

Result<void> SettingsFile::write(const std::string& text) {
    if (!folder_) return Error{"There is no folder for them (LOCALAPPDATA isn't set)."};
    const PlatformPath folder = fs::to_extended_path(*folder_);
    // Creates only the last level, so the parent must exist. From the second write on, the folder
    // is normally already there.
    if (!CreateDirectoryW(folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
        return system_error(GetLastError());
    const PlatformPath temp = in_folder(*folder_, TEMP_NAME);
    {
        // The inner block closes this handle before the move, since a file opened without sharing
        // can't be renamed. CREATE_ALWAYS empties any leftover from an earlier run.
        const fs::unique_file file(CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                               FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file) return system_error(GetLastError());
        DWORD written = 0;
        const bool ok =
            WriteFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
            written == text.size() && FlushFileBuffers(file.get());
        if (!ok) {
            const DWORD error = GetLastError();
            (void)DeleteFileW(temp.c_str());  // a partial temporary would only be refused later
            return system_error(error);
        }
    }
    if (!MoveFileExW(temp.c_str(), in_folder(*folder_, FILE_NAME).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        // Kept first, because DeleteFileW may overwrite the thread's last error.
        const DWORD error = GetLastError();
        (void)DeleteFileW(temp.c_str());
        return system_error(error);
    }
    return {};
}

std::optional<PlatformPath> default_settings_folder() {
    std::optional<PlatformPath> local = sys::environment_variable(L"LOCALAPPDATA");
    // An empty value counts as unset, and back() below needs at least one character.
    if (!local || local->empty()) return std::nullopt;
    if (local->back() != L'\\' && local->back() != L'/') local->push_back(L'\\');
    return *local + L"Vesk";
}

bool settings_reset_requested() {
    if (GetKeyState(VK_SHIFT) < 0) return true;
    int count = 0;
    wchar_t** args = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!args) return false;
    bool reset = false;
    // Starts at 1 because the first entry is the program itself. The comparison ignores case.
    for (int i = 1; i < count; ++i) reset |= lstrcmpiW(args[i], L"--reset-settings") == 0;
    // The array and its strings are one allocation, so a single call frees them all.
    LocalFree(args);
    return reset;
}

}  // namespace vesk::app
