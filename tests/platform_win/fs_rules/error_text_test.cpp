/*
 * Pins how Windows error codes and system messages become one line of text, with a message that is
 * empty after trimming treated as missing and replaced by a fallback.
 */
#include "platform_win/fs_rules/error_text.h"

#include <gtest/gtest.h>

namespace vesk::fs {
namespace {

TEST(HresultFromWin32, WrapsPositiveCodesOnly) {
    EXPECT_EQ(hresult_from_win32(5), 0x80070005u);
    // Only the low 16 bits are put into 0x80070000, so 0x12345 keeps 0x2345. Zero and values with
    // the top bit set, negative when read as signed, pass unchanged.
    EXPECT_EQ(hresult_from_win32(0x12345), 0x80072345u);
    EXPECT_EQ(hresult_from_win32(0), 0u);
    EXPECT_EQ(hresult_from_win32(0x80004005u), 0x80004005u);
}

TEST(SystemText, IsMadeOneTrimmedLine) {
    EXPECT_EQ(clean_system_text("Access is denied.\r\n"), "Access is denied.");
    // The explicit length keeps the view from ending at the first NUL. CR and LF become one space
    // each, hence the two between the words.
    EXPECT_EQ(clean_system_text(std::string_view("\0 two\r\nlines \0", 15)), "two  lines");
    EXPECT_EQ(clean_system_text(" \r\n\t"), "");
}

TEST(PathErrorText, PutsTheDisplayPathInParentheses) {
    EXPECT_EQ(compose_path_error_text("Access is denied.\r\n", "C:\\x"), "Access is denied. (C:\\x)");
    EXPECT_EQ(compose_path_error_text("", "\\\\?\\C:\\x"), "Windows reported an error (C:\\x)");
    EXPECT_EQ(compose_path_error_text("\r\n", "\\\\?\\UNC\\srv\\s"),
              "Windows reported an error (\\\\srv\\s)");
}

TEST(WindowsErrorText, FallsBackToTheHexadecimalCode) {
    EXPECT_EQ(compose_windows_error_text(" The parameter is incorrect.\r\n", 87),
              "The parameter is incorrect.");
    EXPECT_EQ(compose_windows_error_text("", 0x80004005u), "Windows error 0x80004005");
    EXPECT_EQ(compose_windows_error_text("\r\n", 0), "Windows error 0x00000000");
    EXPECT_EQ(compose_windows_error_text("", 0xABCu), "Windows error 0x00000ABC");
}

}  // namespace
}  // namespace vesk::fs
