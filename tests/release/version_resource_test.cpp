// The version resource of vesk.exe and vesk-cli.exe: present, and saying what the VERSION file says.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "version.h"

namespace {

// The build tree's path as Wine names it: its Z: drive is the Unix root.
std::wstring wine_path(const char* unix_path) {
    std::wstring path = L"Z:";
    // Turns /build/vesk.exe into Z:\build\vesk.exe. Each byte is widened on its own, so the path
    // has to be ASCII.
    for (const char* p = unix_path; *p; ++p) path.push_back(*p == '/' ? L'\\' : static_cast<wchar_t>(*p));
    return path;
}

std::wstring widen(std::string_view text) {
    return std::wstring(text.begin(), text.end());
}

// Owns the raw version block. VerQueryValueW returns pointers into data, so the result of fixed()
// is valid only while this object lives, whereas text() returns a copy.
struct VersionInfo {
    std::vector<unsigned char> data;

    // The string value `name` of the U.S. English, Unicode table, or nothing.
    std::optional<std::wstring> text(const wchar_t* name) const {
        const std::wstring key = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
        void* value = nullptr;
        UINT length = 0;
        if (!VerQueryValueW(data.data(), key.c_str(), &value, &length) || !value) return std::nullopt;
        // For a string value the length is in characters and can include the terminator, which
        // would make the comparison with a plain literal fail; hence the trimming below.
        std::wstring s(static_cast<const wchar_t*>(value), length);
        while (!s.empty() && s.back() == L'\0') s.pop_back();
        return s;
    }
    const VS_FIXEDFILEINFO* fixed() const {
        void* value = nullptr;
        UINT length = 0;
        // The path "\" selects the fixed part. Its length is in bytes, so a block too short for
        // the whole structure is refused before the cast.
        if (!VerQueryValueW(data.data(), L"\\", &value, &length) || length < sizeof(VS_FIXEDFILEINFO))
            return nullptr;
        return static_cast<const VS_FIXEDFILEINFO*>(value);
    }
};

std::optional<VersionInfo> read_version_info(const std::wstring& file) {
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeW(file.c_str(), &handle);
    // Zero means that no version block could be read. Both failures return nothing, and the test
    // then prints GetLastError().
    if (size == 0) return std::nullopt;
    VersionInfo info{std::vector<unsigned char>(size)};
    if (!GetFileVersionInfoW(file.c_str(), 0, size, info.data.data())) return std::nullopt;
    return info;
}

// Checks the strings and the fixed part separately, because the resource stores the version in
// both and they could disagree.
TEST(VersionResource, BothExecutablesSayWhatTheyAreAndTheVersion) {
    struct Case {
        const char* path;
        const wchar_t* file_name;
        const wchar_t* description;
    };
    const Case cases[] = {
        {VESK_EXE_PATH, L"vesk.exe", L"Vesk disk space analyzer"},
        {VESK_CLI_EXE_PATH, L"vesk-cli.exe", L"Vesk command-line scan"},
    };
    const std::wstring version = widen(vesk::VESK_VERSION);
    // MAJOR.MINOR.PATCH as the fixed part's two 32-bit halves, the fourth part 0.
    unsigned major = 0, minor = 0, patch = 0;
    // Only the three leading numbers are needed here; text after them doesn't fail the scan, and
    // the string comparisons below still cover the full version.
    ASSERT_EQ(std::sscanf(vesk::VESK_VERSION, "%u.%u.%u", &major, &minor, &patch), 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const std::optional<VersionInfo> info = read_version_info(wine_path(c.path));
        // A failed ASSERT leaves the whole test, so the second executable is not checked if the
        // first has no resource.
        ASSERT_TRUE(info) << "no version resource, error " << GetLastError();
        EXPECT_EQ(info->text(L"ProductName"), L"Vesk");
        EXPECT_EQ(info->text(L"FileDescription"), c.description);
        EXPECT_EQ(info->text(L"FileVersion"), version);
        EXPECT_EQ(info->text(L"ProductVersion"), version);
        EXPECT_EQ(info->text(L"LegalCopyright"), L"Copyright (c) 2026 The Vesk developers");
        EXPECT_EQ(info->text(L"OriginalFilename"), c.file_name);
        const VS_FIXEDFILEINFO* fixed = info->fixed();
        ASSERT_NE(fixed, nullptr);
        EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
        // Version 1.2.3 gives 0x00010002 here and 0x00030000 in the low half.
        EXPECT_EQ(fixed->dwFileVersionMS, (major << 16) | minor);
        EXPECT_EQ(fixed->dwFileVersionLS, patch << 16);
        EXPECT_EQ(fixed->dwProductVersionMS, (major << 16) | minor);
        EXPECT_EQ(fixed->dwProductVersionLS, patch << 16);
        EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
    }
}

}  // namespace
