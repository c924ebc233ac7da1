/*
 * Pins which names the Windows shell or Win32 would not take as plain file names.
 * is_dos_device_name finds reserved device names, shell_name_problem joins that test with the
 * forbidden characters, and may_stand_for_other_names spots text whose conversion may have lost
 * the real name. The three answer different questions: a name with U+FFFD has no shell problem and
 * is still ambiguous.
 */
#include "platform_win/fs_rules/shell_names.h"

#include <gtest/gtest.h>

#include <string>

namespace vesk::fs {
namespace {

// What counts is the stem before the first dot or colon, without its trailing spaces and in any
// case. "com1 .txt" is thus cut to com1 and is a device, while my.nul has the stem my and is not.
// Leading spaces are kept, so " nul" is no device. The port digit may be 0 to 9 or a superscript
// 1, 2 or 3, given here as UTF-8 bytes.
TEST(DosDeviceName, EveryDeviceInAnySpellingWin32ReadsAsOne) {
    struct Case {
        std::string_view name;
        bool device;
    };
    constexpr Case cases[] = {
        {"CON", true},
        {"prn", true},
        {"Aux", true},
        {"nUl", true},
        {"com0", true},
        {"COM1", true},
        {"com9", true},
        {"LPT0", true},
        {"lpt1", true},
        {"Lpt9", true},
        {"com\xC2\xB9", true},
        {"COM\xC2\xB2", true},
        {"lpt\xC2\xB3", true},  // superscript 1, 2, 3
        {"CONIN$", true},
        {"conout$", true},
        {"com1.txt", true},
        {"nul.txt", true},
        {"NUL.tar.gz", true},
        {"aux.", true},
        {"prn. . ", true},
        {"com1 ", true},
        {"com1 .txt", true},
        {"con:", true},
        {"con:stream", true},
        {"lpt1.", true},
        // Not devices: another stem, more digits, a superscript the system has no port for, a space
        // or a letter inside the stem, names that only begin like a device.
        {"com10", false},
        {"com", false},
        {"lpt", false},
        {"com\xC2\xB4", false},  // acute accent
        {"com\xC2\xB0", false},  // degree sign
        {"co m1", false},
        {" nul", false},
        {"nul1", false},
        {"nully", false},
        {"console", false},
        {"conin", false},
        {"conin$$", false},
        {"auxiliary.txt", false},
        {"my.nul", false},
        {"x.com1", false},
        {"COMA", false},
        {"", false},
        {"...", false},
        {"c\xC3\xB6m1", false},  // a non-ASCII letter is not folded onto an ASCII one
    };
    for (const auto& c : cases) EXPECT_EQ(is_dos_device_name(c.name), c.device) << c.name;
}

// last tells whether the name is the final component of a path. Device names matter only there,
// forbidden characters anywhere. Characters are judged first: com1:x has a device stem but is
// reported for its colon.
TEST(ShellNameProblem, ForbiddenCharactersInAnyNameAndDevicesOnlyLast) {
    struct Case {
        std::string_view name;
        bool last;
        NameProblem problem;
    };
    constexpr Case cases[] = {
        {"report.txt", true, NameProblem::None},
        {"Keep", true, NameProblem::None},
        {"back\\slash", true, NameProblem::ForbiddenCharacter},
        {"back\\slash", false, NameProblem::ForbiddenCharacter},
        {"a/b", true, NameProblem::ForbiddenCharacter},
        {"a:b", false, NameProblem::ForbiddenCharacter},
        {"que?ry", true, NameProblem::ForbiddenCharacter},
        {"star*", true, NameProblem::ForbiddenCharacter},
        {"say \"hi\"", true, NameProblem::ForbiddenCharacter},
        {"<in>", true, NameProblem::ForbiddenCharacter},
        {"pipe|d", true, NameProblem::ForbiddenCharacter},
        {"line\nbreak", true, NameProblem::ForbiddenCharacter},
        {"tab\tname", false, NameProblem::ForbiddenCharacter},
        {std::string_view("nul\0x", 5), true, NameProblem::ForbiddenCharacter},
        {"esc\x1b[31m", true, NameProblem::ForbiddenCharacter},
        {"com1", true, NameProblem::Device},
        {"com1", false, NameProblem::None},  // a folder named so on the way is no device
        {"NUL.txt", true, NameProblem::Device},
        {"com1:x", true, NameProblem::ForbiddenCharacter},
        // Allowed: DEL and C1 controls, U+FFFD, non-ASCII letters, leading spaces, dots inside.
        {"del\x7f", true, NameProblem::None},
        {"nel\xC2\x85", true, NameProblem::None},
        {"bad\xEF\xBF\xBDutf", true, NameProblem::None},
        {"\xE6\x97\xA5\xE6\x9C\xAC", true, NameProblem::None},
        {" lead", true, NameProblem::None},
        {"a.b.c", true, NameProblem::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shell_name_problem(c.name, c.last), c.problem) << c.name << (c.last ? " (last)" : "");
}

// Goes through all 128 ASCII values, so a character wrongly added to or dropped from the rule
// shows up. Expected are the 32 controls and the nine characters in forbidden, 41 in all.
TEST(ShellNameProblem, EveryControlAndForbiddenAsciiCharacterAndNothingElse) {
    const std::string forbidden = "\\/:*?\"<>|";
    for (int c = 0; c < 0x80; ++c) {
        // The character stands between two letters, so it is neither trimmed as an ending nor able
        // to complete a device name. Staying below 0x80 keeps each one valid UTF-8 by itself.
        const std::string name = std::string("a") + static_cast<char>(c) + "b";
        const bool expected = c < 0x20 || forbidden.find(static_cast<char>(c)) != std::string::npos;
        EXPECT_EQ(shell_name_problem(name, true) == NameProblem::ForbiddenCharacter, expected) << c;
        // The test for single characters must give the same answer as the one for whole names.
        EXPECT_EQ(is_forbidden_name_character(static_cast<char32_t>(c)), expected) << c;
    }
}

// A lone surrogate becomes U+FFFD in UTF-8, so different names on disk can end up as the same
// text. A name that really contains U+FFFD looks no different, hence "may".
TEST(MayStandForOtherNames, OnlyWhereAConversionLeftItsMark) {
    EXPECT_TRUE(may_stand_for_other_names("bad\xEF\xBF\xBDutf"));
    EXPECT_TRUE(may_stand_for_other_names("\xEF\xBF\xBD"));
    EXPECT_FALSE(may_stand_for_other_names("plain"));
    // Differs from U+FFFD only in its last byte, so all three bytes have to be compared.
    EXPECT_FALSE(may_stand_for_other_names("\xEF\xBF\xBC"));  // U+FFFC
    EXPECT_FALSE(may_stand_for_other_names(""));
}

}  // namespace
}  // namespace vesk::fs
