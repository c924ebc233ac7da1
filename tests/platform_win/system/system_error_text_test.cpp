/*
 * Checks the texts made from Windows error codes, with and without a path: the system's wording
 * where it has one, otherwise a fallback.
 */
#include "platform_win/system/system_error_text.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace vesk::sys {
namespace {

TEST(ErrorTexts, UseTheSystemTextOrAFallback) {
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

}  // namespace
}  // namespace vesk::sys
