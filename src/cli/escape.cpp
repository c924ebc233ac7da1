/*
 * Turns text into a printable form that still decodes to a single original. The public functions
 * are thin: each picks the byte walk or the UTF-16 walk, for paths and names by platform, and says
 * whether the text is a whole path or one name. The walks split the text into characters and leave
 * the choice between an escape and plain UTF-8 to append_shown, except for surrogate pairs, which
 * are written directly, and for ill-formed input, which they escape themselves.
 */
#include "cli/escape.h"

#include "core/unicode.h"

namespace vesk::cli {

namespace {

constexpr char HEX[] = "0123456789abcdef";

// High half first and always two digits, so the escape has a fixed length: 0x0A gives \x0a.
void append_byte_escape(std::string& out, unsigned char byte) {
    out += "\\x";
    out.push_back(HEX[byte >> 4]);
    out.push_back(HEX[byte & 0xF]);
}

using Part = EscapedPart;

// `separator`: the character is one a path reads as a separator, and it stands in a name.
void append_shown(std::string& out, char32_t cp, bool separator = false) {
    if (separator)
        append_character_escape(out, cp);
    else if (cp == '\\')
        out += "\\\\";
    else if (is_escaped_character(cp))
        append_character_escape(out, cp);
    else
        append_utf8(out, cp);
}

void append_escaped_bytes(std::string& out, std::string_view text, Part part) {
    for (std::size_t pos = 0; pos < text.size();) {
        // ASCII is nearly all of any name: it is taken without decoding.
        const auto byte = static_cast<unsigned char>(text[pos]);
        if (byte < 0x80) {
            ++pos;
            append_shown(out, byte, part == Part::Name && byte == '/');
            continue;
        }
        const std::size_t start = pos;
        // Moves `pos` past the bytes it took, so [start, pos) is exactly what this character, or
        // this ill-formed sequence, was read from.
        const char32_t cp = decode_utf8(text, pos);
        // U+FFFD stands for an ill-formed sequence unless it is the character's own three bytes.
        if (cp == REPLACEMENT_CHARACTER && text.substr(start, pos - start) != "\xEF\xBF\xBD") {
            for (std::size_t i = start; i < pos; ++i)
                append_byte_escape(out, static_cast<unsigned char>(text[i]));
            continue;
        }
        append_shown(out, cp);
    }
}

template <class Unit>
void append_escaped_units(std::string& out, std::basic_string_view<Unit> units, Part part) {
    for (std::size_t i = 0; i < units.size(); ++i) {
        // Going through char16_t brings either unit type to the same 16-bit value before the range
        // tests.
        const char32_t u = static_cast<char16_t>(units[i]);
        // A high surrogate in the last place has no partner to read, so it falls through to the
        // unpaired case.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size()) {
            const char32_t lo = static_cast<char16_t>(units[i + 1]);
            if (lo >= 0xDC00 && lo <= 0xDFFF) {
                // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The low half is used
                // up here, hence the extra step of `i`.
                append_utf8(out, 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00));
                ++i;
                continue;
            }
        }
        if (u >= 0xD800 && u <= 0xDFFF)
            append_character_escape(out, u);  // unpaired: it has no UTF-8 of its own
        else
            append_shown(out, u, part == Part::Name && (u == '/' || u == '\\'));
    }
}

}  // namespace

void append_escaped(std::string& out, std::string_view text, EscapedPart part) {
    append_escaped_bytes(out, text, part);
}

void append_escaped_utf16(std::string& out, std::u16string_view units, EscapedPart part) {
    append_escaped_units(out, units, part);
}

void append_escaped_path(std::string& out, PlatformPathView path) {
#ifdef _WIN32
    append_escaped_units(out, path, Part::Path);
#else
    append_escaped_bytes(out, path, Part::Path);
#endif
}

void append_escaped_name(std::string& out, PlatformPathView name) {
#ifdef _WIN32
    append_escaped_units(out, name, Part::Name);
#else
    append_escaped_bytes(out, name, Part::Name);
#endif
}

std::string escaped(std::string_view text) {
    std::string out;
    append_escaped(out, text);
    return out;
}

std::string escaped_path(PlatformPathView path) {
    std::string out;
    append_escaped_path(out, path);
    return out;
}

}  // namespace vesk::cli
