#include "core/unicode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/native_path.h"

namespace vesk {
namespace {

TEST(Utf16ToUtf8, ConvertsPairsAndReplacesUnpairedSurrogates) {
    struct Case {
        std::u16string in;
        std::string out;
    };
    const Case cases[] = {
        {u"", ""},
        {u"abc", "abc"},
        {u"\u00E9t\u00E9", "\xC3\xA9t\xC3\xA9"},
        {u"\u20AC", "\xE2\x82\xAC"},
        {u"\U0001F600", "\xF0\x9F\x98\x80"},
        {std::u16string{char16_t(0xD83D)}, "\xEF\xBF\xBD"},  // lone high
        {std::u16string{char16_t(0xDE00), u'a'},
         "\xEF\xBF\xBD"
         "a"},                                                                  // lone low
        {std::u16string{char16_t(0xD83D), char16_t(0xD83D), char16_t(0xDE00)},  // high, then a pair
         "\xEF\xBF\xBD\xF0\x9F\x98\x80"},
        {std::u16string{u'x', char16_t(0xDBFF)}, "x\xEF\xBF\xBD"},  // high at the end
    };
    for (const auto& c : cases) EXPECT_EQ(utf16_to_utf8(c.in), c.out);
}

// Exactly the names whose UTF-8 text does not give their units back: every sequence of up to four
// units drawn from a letter, two high and two low surrogates.
TEST(HasUnpairedSurrogate, IsWhatTheUtf8FormLoses) {
    const char16_t alphabet[] = {u'a', char16_t(0xD83D), char16_t(0xDBFF), char16_t(0xDC00),
                                 char16_t(0xDE00)};
    std::vector<std::u16string> names{u""};
    for (std::size_t at = 0; at < names.size() && names[at].size() < 4; ++at)
        for (char16_t u : alphabet) names.push_back(names[at] + u);
    ASSERT_EQ(names.size(), 1u + 5 + 25 + 125 + 625);
    for (const std::u16string& name : names) {
        const bool lossy = utf8_to_utf16(utf16_to_utf8(name)) != name;
        EXPECT_EQ(has_unpaired_surrogate(name), lossy) << utf16_to_utf8(name);
#ifdef _WIN32
        const std::wstring wide(name.begin(), name.end());
        EXPECT_EQ(has_unpaired_surrogate<wchar_t>(wide), lossy);
#endif
    }
}

TEST(Utf8ToUtf16, RoundTripsValidTextAndReplacesIllFormedBytes) {
    for (std::u16string s : {u"", u"plain", u"\u00C9cole \u03A3\u03B1", u"\U0001F600\U00010400z"})
        EXPECT_EQ(utf8_to_utf16(utf16_to_utf8(s)), s);
    struct Case {
        std::string in;
        std::u16string out;
    };
    const Case cases[] = {
        {"\xFF", u"\uFFFD"},
        {"a\xC3", u"a\uFFFD"},                    // truncated
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},  // an encoded surrogate is not UTF-8
        {"\xC0\xAF", u"\uFFFD\uFFFD"},            // overlong
        {"\xE2\x82"
         "x",
         u"\uFFFDx"},                                       // maximal prefix replaced once
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
    };
    for (const auto& c : cases) EXPECT_EQ(utf8_to_utf16(c.in), c.out) << c.in;
    EXPECT_EQ(sanitize_utf8("ok\xFF"), "ok\xEF\xBF\xBD");
}

TEST(PlatformPath, TextRoundTrip) {
    const std::string text = "C:/Users/\u00E9\U0001F600";
    EXPECT_EQ(path_to_text(path_from_text(text)), text);
}

TEST(ToLowerFull, MapsBeyondAscii) {
    struct Case {
        const char* in;
        const char* out;
    };
    constexpr Case cases[] = {
        {"", ""},
        {"Docs", "docs"},
        {"ABC-xyz_09", "abc-xyz_09"},
        {"\u00C9T\u00C9", "\u00E9t\u00E9"},            // ÉTÉ
        {"\u0130", "i\u0307"},                         // İ grows into two characters
        {"\u1E9E", "\u00DF"},                          // capital sharp s
        {"\u2126", "\u03C9"},                          // ohm sign
        {"\U00010400", "\U00010428"},                  // Deseret, outside the BMP
        {"\u0414\u041E\u041C", "\u0434\u043E\u043C"},  // ДОМ
        {"\u00DF", "\u00DF"},                          // already lower
        {"\u01C5", "\u01C6"},                          // title-case digraph
    };
    for (const auto& c : cases) EXPECT_EQ(to_lower_full(c.in), c.out) << c.in;
}

TEST(ToLowerFull, FinalSigmaRule) {
    struct Case {
        const char* in;
        const char* out;
    };
    constexpr Case cases[] = {
        {"\u039F\u0394\u039F\u03A3", "\u03BF\u03B4\u03BF\u03C2"},  // ΟΔΟΣ: final
        {"\u03A3\u039F", "\u03C3\u03BF"},                          // initial: small
        {"\u03A3", "\u03C3"},                                      // alone: small
        {"\u039F\u03A3 \u039F", "\u03BF\u03C2 \u03BF"},            // end of a word
        {"\u039F\u03A3\u039F", "\u03BF\u03C3\u03BF"},              // inside a word
        {"\u039F\u03A3'", "\u03BF\u03C2'"},                        // apostrophe is ignorable
        {"\u039F\u03A3'\u039F", "\u03BF\u03C3'\u03BF"},            // ... on both sides
        {"A\u03A3.txt", "a\u03C3.txt"},  // '.' is case-ignorable, so the next letter decides
        {"A\u03A3-txt", "a\u03C2-txt"},  // '-' is not, the word ends
    };
    for (const auto& c : cases) EXPECT_EQ(to_lower_full(c.in), c.out) << c.in;
}

TEST(LowerAscii, IsTheFullMappingOfEveryAsciiCharacter) {
    for (char32_t cp = 0; cp < 0x80; ++cp) {
        const std::string c(1, static_cast<char>(cp));
        EXPECT_EQ(std::string(1, lower_ascii(static_cast<char>(cp))), to_lower_full(c))
            << static_cast<int>(cp);
        EXPECT_EQ(lower_ascii(cp), static_cast<char32_t>(static_cast<unsigned char>(to_lower_full(c)[0])));
    }
    EXPECT_EQ(lower_ascii(u'\u00C9'), u'\u00C9');  // beyond ASCII: left alone
}

TEST(EqualsAsciiCi, IgnoresOnlyAsciiCase) {
    EXPECT_TRUE(equals_ascii_ci("Config.Msi", "CONFIG.MSI"));
    EXPECT_FALSE(equals_ascii_ci("Config.Msi", "Config.Msi.old"));
    EXPECT_FALSE(equals_ascii_ci("\u00C9", "\u00E9"));
}

TEST(IsAsciiLetter, OnlyTheFiftyTwoLettersInAnyUnitType) {
    int letters = 0;
    for (int c = 0; c < 0x180; ++c) letters += is_ascii_letter(static_cast<char32_t>(c)) ? 1 : 0;
    EXPECT_EQ(letters, 52);
    EXPECT_TRUE(is_ascii_letter('a') && is_ascii_letter('Z') && is_ascii_letter(u'C'));
    EXPECT_FALSE(is_ascii_letter('@') || is_ascii_letter('[') || is_ascii_letter('`') ||
                 is_ascii_letter('{'));
    EXPECT_FALSE(is_ascii_letter(u'\u00E9') || is_ascii_letter(static_cast<char>(0xC3)));
}

TEST(Trimmed, DropsAsciiWhiteSpaceAtBothEnds) {
    struct Case {
        std::string_view in, out;
    };
    constexpr Case cases[] = {
        {"", ""},
        {" \t\r\n\v\f", ""},
        {"  C:  ", "C:"},
        {"a b", "a b"},
        {"\nAccess denied.\r\n", "Access denied."},
        {"\xC2\xA0x\xC2\xA0", "\xC2\xA0x\xC2\xA0"},  // a no-break space is not ASCII white space
    };
    for (const auto& c : cases) EXPECT_EQ(trimmed(c.in), c.out) << c.in;
    const std::u16string wide = u" C: ";
    EXPECT_EQ(trimmed(wide), u"C:");
}

TEST(UnicodeVersion, NamesTheTable) {
    EXPECT_FALSE(unicode_version().empty());
}

}  // namespace
}  // namespace vesk
