/*
 * Pins the text rules that convert Windows paths between extended, displayed and Win32-parsed
 * forms and that take them apart into names, roots and parents. Tables of inputs run through one
 * function at a time. Literals go through wide() unit by unit, so lone surrogates can be tested:
 * functions returning a WidePath must keep them, while display_name_of returns UTF-8 and has to
 * replace them.
 */
#include "platform_win/fs_rules/path_forms.h"

#include <gtest/gtest.h>

#include <optional>

#include "wide.h"

namespace vesk::fs {
namespace {

using testing::wide;

// Holds views of string literals, which live for the whole program, so the tables can be constexpr
// and nothing dangles.
struct WideCase {
    std::u16string_view in;
    std::u16string_view out;
};

TEST(ToExtendedPath, PrefixesOnlyAbsoluteDriveAndUncPaths) {
    constexpr WideCase cases[] = {
        {u"C:\\", u"\\\\?\\C:\\"},
        {u"c:/data", u"\\\\?\\c:\\data"},
        {u"\\\\?\\D:\\x", u"\\\\?\\D:\\x"},
        {u"\\\\.\\pipe\\x", u"\\\\.\\pipe\\x"},
        {u"//?/D:/x", u"\\\\?\\D:\\x"},  // slashes are turned first, so this is verbatim too
        {u"\\\\srv\\share", u"\\\\?\\UNC\\srv\\share"},
        {u"//srv/share/x", u"\\\\?\\UNC\\srv\\share\\x"},
        {u"\\\\", u"\\\\?\\UNC\\"},
        {u"C:", u"C:"},
        {u"C:dir", u"C:dir"},
        {u"data\\sub", u"data\\sub"},
        {u"\\dir", u"\\dir"},
        {u"/", u"\\"},
        {u"", u""},
        {u"C:\\a\xD800", u"\\\\?\\C:\\a\xD800"},
    };
    for (const auto& c : cases) {
        const WidePath ext = to_extended_path(wide(c.in));
        EXPECT_EQ(ext, wide(c.out)) << wide_to_text(wide(c.in));
        // The zero must come directly after the last unit, so that readers of c_str() and of
        // size() agree on where the path ends.
        EXPECT_EQ(ext.c_str()[ext.size()], 0);
    }
}

TEST(FromExtendedPath, RemovesVerbatimAndDevicePrefixes) {
    constexpr WideCase cases[] = {
        {u"\\\\?\\unc\\srv\\share\\x", u"\\\\srv\\share\\x"},
        {u"\\\\?\\UNC\\", u"\\\\"},
        {u"\\\\?\\UNC", u"UNC"},
        {u"\\\\?\\C:\\", u"C:\\"},
        {u"\\\\.\\C:\\x", u"C:\\x"},
        {u"\\\\.\\UNC\\x", u"UNC\\x"},  // the UNC rule is for the verbatim prefix only
        {u"\\\\?\\", u""},
        {u"\\\\?", u"\\\\?"},
        {u"\\\\?/C:\\x", u"\\\\?/C:\\x"},
        {u"C:\\x", u"C:\\x"},
        {u"C:/x", u"C:/x"},
        {u"", u""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(from_extended_path(wide(c.in)), wide(c.out)) << wide_to_text(wide(c.in));
}

// The same prefix rules as for wide paths, applied to UTF-8 text. Slashes are not turned here, so
// //?/C:/x is not seen as prefixed.
TEST(DisplayPath, RemovesPrefixesFromText) {
    struct Case {
        std::string_view in, out;
    };
    constexpr Case cases[] = {
        {"\\\\?\\UnC\\srv\\x", "\\\\srv\\x"},
        {"\\\\?\\C:\\x", "C:\\x"},
        {"\\\\.\\C:\\x", "C:\\x"},
        {"\\\\?C:\\x", "\\\\?C:\\x"},
        {"\\\\?\\", ""},
        {"\\\\?\\UNC", "UNC"},
        {"//?/C:/x", "//?/C:/x"},
        {"C:/x", "C:/x"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(display_path(c.in), c.out) << c.in;
    // Separators are exchanged one for one and never merged: the two trailing slashes give two
    // backslashes.
    EXPECT_EQ(normalize_separators("a/b\\c//"), "a\\b\\c\\\\");
}

TEST(DisplayName, NamesDrivesFoldersAndShares) {
    struct Case {
        std::u16string_view in;
        std::string_view name;
    };
    constexpr Case cases[] = {
        {u"C:\\", "C:"},
        {u"\\\\?\\C:\\", "C:"},
        {u"d:\\\\", "d:"},
        {u"C:", "C:"},
        {u"C:\\Program Files\\", "Program Files"},
        {u"C:/Users/bob/", "bob"},
        {u"C:\\a\\.", "a"},
        {u"C:\\a\\.\\.\\", "a"},
        {u"C:x", "x"},
        {u"\\\\srv\\share", "\\\\srv\\share"},
        {u"\\\\srv\\share\\", "\\\\srv\\share"},
        {u"\\\\?\\UNC\\srv\\share\\dir", "dir"},
        {u"C:\\a\\..", "C:\\a\\.."},
        {u"..", ".."},
        {u".", "."},
        {u"bob", "bob"},
        {u"\\", "\\"},
        {u"", ""},
        {u"C:\\caf\u00E9\\\U0001F600", "\xF0\x9F\x98\x80"},
        {u"C:\\a\xD800", "a\xEF\xBF\xBD"},
    };
    for (const auto& c : cases) EXPECT_EQ(display_name_of(wide(c.in)), c.name) << wide_to_text(wide(c.in));
}

// The drive letter is raised to upper case and the root ends in a backslash, so c:\data gives C:\.
// C:x has no root because it depends on the drive's current folder, and a share needs both a
// server and a share name that are not empty.
TEST(VolumeRoot, DerivesDriveAndShareRoots) {
    struct Case {
        std::string_view in;
        std::optional<std::string_view> root;
    };
    const Case cases[] = {
        {"C:", "C:\\"},
        {"c:\\data", "C:\\"},
        {"C:\\", "C:\\"},
        {"C:x", std::nullopt},
        {"1:\\x", std::nullopt},
        {"\\\\srv", std::nullopt},
        {"\\\\srv\\", std::nullopt},
        {"\\\\\\share", std::nullopt},
        {"\\\\srv\\share", "\\\\srv\\share\\"},
        {"\\\\srv\\pub\\a\\b", "\\\\srv\\pub\\"},
        {"\\dir", std::nullopt},
        {"data", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto root = volume_root(c.in);
        EXPECT_EQ(root.has_value(), c.root.has_value()) << c.in;
        // EXPECT_EQ does not stop the test, so both sides are checked again before they are
        // dereferenced.
        if (root && c.root) {
            EXPECT_EQ(*root, *c.root) << c.in;
        }
    }
}

// Nothing is inserted after a colon, because C: joined with x means x in the drive's current
// folder and C:\x would be another place. A base ending in either separator is used as it is, and
// an empty base yields the bare name.
TEST(JoinPath, InsertsABackslashOnlyWhereNeeded) {
    struct Case {
        std::u16string_view base, name, out;
    };
    constexpr Case cases[] = {
        {u"C:", u"x", u"C:x"},
        {u"C:\\", u"x", u"C:\\x"},
        {u"C:\\a", u"x", u"C:\\a\\x"},
        {u"C:/a/", u"x", u"C:/a/x"},
        {u"\\\\srv\\share", u"x", u"\\\\srv\\share\\x"},
        {u"", u"x", u"x"},
        {u"a", u"\xDC00", u"a\\\xDC00"},
    };
    for (const auto& c : cases) EXPECT_EQ(join_path(wide(c.base), wide(c.name)), wide(c.out));
}

// display_form strips the prefix and turns the slashes as well. Absolute means a letter, colon and
// backslash, or two leading backslashes; \x still depends on the current drive, and 1: is no
// drive.
TEST(AbsoluteDisplayText, TellsAbsoluteFromRelativeForms) {
    EXPECT_EQ(display_form("\\\\?\\UNC\\srv/share"), "\\\\srv\\share");
    EXPECT_EQ(display_form("\\\\?\\C:/x"), "C:\\x");
    for (std::string_view absolute : {"C:\\", "c:\\x", "\\\\srv\\share", "\\\\"}) {
        EXPECT_TRUE(is_absolute_display_text(absolute)) << absolute;
    }
    for (std::string_view relative : {"", "C:", "C:x", "\\x", "x\\y", "1:\\x"}) {
        EXPECT_FALSE(is_absolute_display_text(relative)) << relative;
    }
}

// Dots and spaces are cut from the end of each component, so "a. ." becomes a, and a component
// made only of them disappears. A ".." stops at the root of an absolute path, but a relative path
// keeps the surplus: a\..\..\b becomes ..\b. Only a prefix already written with backslashes
// switches the rewriting off.
TEST(PathAsWindowsReads, RewritesWhatWin32ParsingRewrites) {
    constexpr WideCase cases[] = {
        // Names the shell would read as other names.
        {u"C:\\Users\\ann\\Music ", u"C:\\Users\\ann\\Music"},
        {u"C:\\Users\\ann\\Keep.", u"C:\\Users\\ann\\Keep"},
        {u"C:\\a. .\\b", u"C:\\a\\b"},
        {u"C:\\a\\...", u"C:\\a"},
        {u"C:\\a\\ ", u"C:\\a"},
        // Spellings of one place.
        {u"C:\\Users\\\\ann", u"C:\\Users\\ann"},
        {u"C:/Users/ann/", u"C:\\Users\\ann\\"},
        {u"C:\\Users\\ann\\.\\Documents", u"C:\\Users\\ann\\Documents"},
        {u"C:\\Users\\ann\\x\\..\\Documents", u"C:\\Users\\ann\\Documents"},
        {u"C:\\..\\..\\Windows", u"C:\\Windows"},
        {u"//?/C:/Windows", u"\\\\?\\C:\\Windows"},
        {u"\\\\.\\C:\\a.\\b", u"\\\\.\\C:\\a\\b"},
        {u"\\\\srv\\share\\\\x.", u"\\\\srv\\share\\x"},
        {u"\\\\srv\\share\\..", u"\\\\srv\\share\\"},
        // Left alone: verbatim paths, and names nothing rewrites.
        {u"\\\\?\\C:\\Music ", u"\\\\?\\C:\\Music "},
        {u"C:\\", u"C:\\"},
        {u"C:\\a.b\\.c\\ d", u"C:\\a.b\\.c\\ d"},
        {u"C:\\a\xD800\\b", u"C:\\a\xD800\\b"},
        {u"C:x\\..\\y", u"C:y"},
        {u"a\\..\\..\\b", u"..\\b"},
        {u"", u""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(path_as_windows_reads(wide(c.in)), wide(c.out)) << wide_to_text(wide(c.in));
}

// The parent of a first-level folder is the root with its backslash, without which C: would mean
// the drive's current folder. Roots and bare names have no parent, and doubled or trailing
// separators do not count as a level.
TEST(ParentPath, DropsTheLastComponentAndKeepsTheRoot) {
    const std::pair<std::u16string_view, std::optional<std::u16string_view>> cases[] = {
        {u"C:\\a\\b", u"C:\\a"},
        {u"C:\\a\\b\\", u"C:\\a"},
        {u"C:\\a", u"C:\\"},
        {u"C:\\", std::nullopt},
        {u"C:", std::nullopt},
        {u"\\\\srv\\share\\x", u"\\\\srv\\share\\"},
        {u"\\\\srv\\share", std::nullopt},
        {u"\\\\?\\C:\\x", u"\\\\?\\C:\\"},
        {u"C:\\a\\\\b", u"C:\\a"},
        {u"name", std::nullopt},
        {u"", std::nullopt},
    };
    for (const auto& [in, out] : cases) {
        const auto got = parent_path(wide(in));
        if (out) {
            // Comparing the optional with a plain value also fails when got is empty, so no
            // dereference is needed.
            EXPECT_EQ(got, wide(*out)) << wide_to_text(wide(in));
        } else {
            EXPECT_EQ(got, std::nullopt) << wide_to_text(wide(in));
        }
    }
}

}  // namespace
}  // namespace vesk::fs
