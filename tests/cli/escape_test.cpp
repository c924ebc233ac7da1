#include "cli/escape.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>
#include <utility>

#include "cli/chunked_writer.h"
#include "cli/cli.h"
#include "cli/cli_options.h"
#include "cli/csv_output.h"
#include "cli/json_output.h"
#include "cli/posix_root_check.h"
#include "cli/text_report.h"
#include "core/scan.h"
#include "platform_posix/temp_dir.h"
#include "support/failure_text.h"
#include "support/fake_fast_scan.h"
#include "support/fake_file_system.h"
#include "support/unescaped_name.h"
#include "tree_writers.h"
#include "version.h"

namespace vesk::cli {

namespace {

using namespace testing_support;

// Names that printed alike before backslashes and stray bytes were escaped, each with its text:
// every text reads back as its own name, and no two are the same.
TEST(Escape, EveryNamePrintsAsItselfAndNoTwoAlike) {
    const std::pair<std::string, std::string> cases[] = {
        {"two\nlines", "two\\nlines"},
        {"two\\nlines", "two\\\\nlines"},  // a backslash and an n
        {"esc\x1b", "esc\\u001b"},
        {"esc\\u001b", "esc\\\\u001b"},
        {"bad\xffutf", "bad\\xffutf"},
        {"bad\xfeutf", "bad\\xfeutf"},
        {"bad\xef\xbf\xbdutf", "bad\xef\xbf\xbdutf"},  // U+FFFD itself
        {"bad\\xffutf", "bad\\\\xffutf"},
        {"cut\xe2\x80", "cut\\xe2\\x80"},  // a sequence cut short: each of its bytes
        {std::string("cut\xe2\x80") + "A", "cut\\xe2\\x80A"},
        {"\xed\xa0\x80", "\\xed\\xa0\\x80"},  // a surrogate written in UTF-8 is not UTF-8
        {"\xc0\xaf", "\\xc0\\xaf"},           // nor is an overlong "/"
        {"\u202eabc", "\\u202eabc"},
        {"\\u202eabc", "\\\\u202eabc"},
        {"C:\\x", "C:\\\\x"},
        {"\\\\", "\\\\\\\\"},
        {"", ""},
    };
    std::set<std::string> shown;
    for (const auto& [name, text] : cases) {
        EXPECT_EQ(escaped(name), text) << name;
        EXPECT_EQ(testing::unescaped_bytes(text), name) << text;
        EXPECT_TRUE(shown.insert(text).second) << text;
    }
}

// A Windows name is UTF-16 units, which need not pair up: an unpaired surrogate is shown as its unit.
TEST(Escape, Utf16NamesShowUnpairedSurrogatesAsTheirUnits) {
    const std::pair<std::u16string, std::string> cases[] = {
        {u"plain", "plain"},
        {std::u16string{u'a', 0xD800, u'b'}, "a\\ud800b"},
        {std::u16string{0xDC00}, "\\udc00"},
        {std::u16string{0xDC00, 0xD800}, "\\udc00\\ud800"},  // the wrong order is no pair
        {std::u16string{u'x', 0xD83D}, "x\\ud83d"},          // cut at the end
        {u"\U0001F4C1", "\xf0\x9f\x93\x81"},                 // a pair is its character
        {u"\uFFFD", "\xef\xbf\xbd"},
        {u"\\ud800", "\\\\ud800"},
        {u"C:\\Users\\x\u202e", "C:\\\\Users\\\\x\\u202e"},
        {u"line\nbreak\u2028", "line\\nbreak\\u2028"},
    };
    std::set<std::string> shown;
    for (const auto& [name, text] : cases) {
        std::string out;
        append_escaped_utf16(out, name);
        EXPECT_EQ(out, text);
        EXPECT_EQ(testing::unescaped_utf16(text), name) << text;
        EXPECT_TRUE(shown.insert(text).second) << text;
    }
}

// Inside a name, a character that a path reads as a separator is shown as its code: so one folder
// named "a/b" (which a damaged volume's table can hold) or, on Windows, "a\b" prints apart from a
// folder "b" in a folder "a".
TEST(Escape, SeparatorsInsideANameAreShownAsTheirCodes) {
    struct Case {
        std::string name;
        std::string as_path, as_name;  // bytes (POSIX)
        std::string as_utf16_name;     // units (Windows)
    };
    const Case cases[] = {
        {"a/b", "a/b", "a\\u002fb", "a\\u002fb"},
        {"a\\b", "a\\\\b", "a\\\\b", "a\\u005cb"},  // a name's own on POSIX, a separator on Windows
        {"plain", "plain", "plain", "plain"},
        {"\n/", "\\n/", "\\n\\u002f", "\\n\\u002f"},
    };
    for (const Case& c : cases) {
        std::string path, name, utf16;
        append_escaped(path, c.name);
        append_escaped(name, c.name, EscapedPart::Name);
        append_escaped_utf16(utf16, utf8_to_utf16(c.name), EscapedPart::Name);
        EXPECT_EQ(path, c.as_path) << c.name;
        EXPECT_EQ(name, c.as_name) << c.name;
        EXPECT_EQ(utf16, c.as_utf16_name) << c.name;
        EXPECT_EQ(escaped(c.name), c.as_path);
    }
}

// Each code point with whether every output shows it escaped: the bidirectional formatting
// characters, which turn the text around them, and the line and paragraph separators are; their
// neighbours are text.
TEST(Escape, CharactersThatReorderOrBreakTheTextAreShownEscaped) {
    const std::pair<char32_t, bool> cases[] = {
        {0x061B, false}, {0x061C, true},  {0x061D, false}, {0x200D, false}, {0x200E, true},
        {0x200F, true},  {0x2010, false}, {0x2027, false}, {0x2028, true},  {0x2029, true},
        {0x202A, true},  {0x202B, true},  {0x202C, true},  {0x202D, true},  {0x202E, true},
        {0x202F, false}, {0x2065, false}, {0x2066, true},  {0x2067, true},  {0x2068, true},
        {0x2069, true},  {0x206A, false}, {0x0085, true},  {0x00A0, false}, {0xFEFF, false},
    };
    for (const auto& [cp, escape] : cases) {
        std::string name = "a";
        append_utf8(name, cp);
        char code[8];
        std::snprintf(code, sizeof code, "\\u%04x", static_cast<unsigned>(cp));
        const std::string want = escape ? std::string("a") + code : name;
        SCOPED_TRACE(code);
        EXPECT_EQ(escaped(name), want);
        std::string csv, json, utf16;
        append_csv_field(csv, name);
        EXPECT_EQ(csv, want);
        append_json_string(json, name);
        EXPECT_EQ(json, "\"" + want + "\"");
        append_escaped_utf16(utf16, utf8_to_utf16(name));
        EXPECT_EQ(utf16, want);
    }
}

}  // namespace
}  // namespace vesk::cli
