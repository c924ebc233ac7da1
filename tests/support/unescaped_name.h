#pragma once
// The reading of vesk-cli's escaped names back into the names (cli/escape.h describes the escapes).
// Strict: a text vesk-cli would not write (a raw control or bidirectional character, an unknown or
// short escape, upper-case hex, ill-formed UTF-8) reads as nothing.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/unicode.h"

namespace vesk::testing {

namespace unescape_detail {

constexpr bool shown_escaped(char32_t cp) {
    return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0x061C || cp == 0x200E || cp == 0x200F ||
           (cp >= 0x2028 && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069);
}

inline std::optional<std::uint32_t> hex(std::string_view text, std::size_t& i, int digits) {
    if (i + static_cast<std::size_t>(digits) > text.size()) return std::nullopt;
    std::uint32_t v = 0;
    for (int k = 0; k < digits; ++k) {
        const char c = text[i++];
        const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (d < 0) return std::nullopt;
        v = v * 16 + static_cast<std::uint32_t>(d);
    }
    return v;
}

// Reads the text as a sequence of items, calling `unit` with each \uXXXX value, `byte` with each \xXX
// value and `character` with each other character; false when the text is not escaped text.
template <class OnUnit, class OnByte, class OnCharacter>
bool read_escaped(std::string_view text, OnUnit unit, OnByte byte, OnCharacter character) {
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] != '\\') {
            const std::size_t start = i;
            const char32_t cp = decode_utf8(text, i);
            if (cp == REPLACEMENT_CHARACTER && text.substr(start, i - start) != "\xEF\xBF\xBD") return false;
            if (shown_escaped(cp)) return false;
            if (!character(cp)) return false;
            continue;
        }
        if (++i >= text.size()) return false;
        const char e = text[i++];
        bool ok = true;
        switch (e) {
            case '\\':
                ok = character(U'\\');
                break;
            case 'b':
                ok = character(U'\b');
                break;
            case 'f':
                ok = character(U'\f');
                break;
            case 'n':
                ok = character(U'\n');
                break;
            case 'r':
                ok = character(U'\r');
                break;
            case 't':
                ok = character(U'\t');
                break;
            case 'u': {
                const auto v = hex(text, i, 4);
                ok = v && unit(static_cast<char16_t>(*v));
                break;
            }
            case 'x': {
                const auto v = hex(text, i, 2);
                ok = v && byte(static_cast<unsigned char>(*v));
                break;
            }
            default:
                ok = false;
        }
        if (!ok) return false;
    }
    return true;
}

}  // namespace unescape_detail

// The name as bytes, where names are bytes (POSIX): \xXX is that byte, \uXXXX that character in
// UTF-8 (a surrogate, which only a UTF-16 name holds, reads as nothing).
inline std::optional<std::string> unescaped_bytes(std::string_view text) {
    std::string out;
    const bool ok = unescape_detail::read_escaped(
        text,
        [&](char16_t u) {
            if (u >= 0xD800 && u <= 0xDFFF) return false;
            append_utf8(out, u);
            return true;
        },
        [&](unsigned char b) {
            out.push_back(static_cast<char>(b));
            return true;
        },
        [&](char32_t cp) {
            append_utf8(out, cp);
            return true;
        });
    if (!ok) return std::nullopt;
    return out;
}

// The name as UTF-16 units, where names are UTF-16 (Windows): \uXXXX is that unit (an unpaired
// surrogate too); \xXX, which only a name of bytes holds, reads as nothing.
inline std::optional<std::u16string> unescaped_utf16(std::string_view text) {
    std::u16string out;
    const bool ok = unescape_detail::read_escaped(
        text,
        [&](char16_t u) {
            out.push_back(u);
            return true;
        },
        [](unsigned char) { return false; },
        [&](char32_t cp) {
            std::string utf8;
            append_utf8(utf8, cp);
            out += utf8_to_utf16(utf8);
            return true;
        });
    if (!ok) return std::nullopt;
    return out;
}

}  // namespace vesk::testing
