/*
 * Checks how escape_controls makes control characters, line separators and bidirectional controls
 * visible while ordinary text passes unchanged. A table fixes the exact output for chosen inputs.
 * A sweep then decodes what comes out and asks is_escaped_character about it, so the function and
 * the predicate must agree.
 */
#include "core/escaped_text.h"

#include <gtest/gtest.h>

#include <string>

#include "core/unicode.h"

namespace vesk {
namespace {

TEST(EscapeControls, LineBreaksControlsAndBidiControlsAreWrittenAsEscapes) {
    struct Case {
        std::string_view in, out;
    };
    // The NUL case gives its length, 5, because a view built from the bare literal would stop at
    // the NUL.
    constexpr Case cases[] = {
        {"plain name.txt", "plain name.txt"},
        {"line\nbreak", "line\\nbreak"},
        {"a\rb\tc\bd\fe", "a\\rb\\tc\\bd\\fe"},
        {std::string_view("nul\0x", 5), "nul\\u0000x"},
        {"esc\x1b[31m", "esc\\u001b[31m"},
        {"del\x7f", "del\\u007f"},
        {"nel\xC2\x85next", "nel\\u0085next"},  // C1: a line break to some readers
        {"csi\xC2\x9B", "csi\\u009b"},
        {"sep\xE2\x80\xA8par\xE2\x80\xA9", "sep\\u2028par\\u2029"},
        {"gpj.\xE2\x80\xAE"
         "exe",
         "gpj.\\u202eexe"},  // right-to-left override
        {"\xE2\x80\xAA\xE2\x80\xAB\xE2\x80\xAC\xE2\x80\xAD", "\\u202a\\u202b\\u202c\\u202d"},
        {"\xE2\x81\xA6\xE2\x81\xA7\xE2\x81\xA8\xE2\x81\xA9", "\\u2066\\u2067\\u2068\\u2069"},
        {"\xE2\x80\x8E\xE2\x80\x8F\xD8\x9C", "\\u200e\\u200f\\u061c"},
        // Kept: backslashes and quotes (a Windows name holds neither), other Unicode, U+FFFD.
        {"C:\\dir\\\"x\"", "C:\\dir\\\"x\""},
        {"\xE6\x97\xA5\xE2\x80\x8B\xEF\xBF\xBD", "\xE6\x97\xA5\xE2\x80\x8B\xEF\xBF\xBD"},
        // Ill-formed UTF-8 becomes U+FFFD: no stray byte reaches the text.
        {"bad\xFFutf", "bad\xEF\xBF\xBDutf"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(escape_controls(c.in), c.out) << c.in;
}

TEST(EscapeControls, NoEscapedCharacterIsLeftInAnyOutput) {
    // The range ends above U+2069, the highest escaped character in the table.
    for (char32_t cp = 0; cp < 0x3000; ++cp) {
        std::string in = "x";
        append_utf8(in, cp);
        const std::string out = escape_controls(in);
        // decode_utf8 moves pos past the character it reads, so the loop needs no step of its own.
        for (std::size_t pos = 0; pos < out.size();)
            EXPECT_FALSE(is_escaped_character(decode_utf8(out, pos)))
                << std::hex << static_cast<std::uint32_t>(cp);
    }
}

}  // namespace
}  // namespace vesk
