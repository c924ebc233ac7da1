/*
 * Rewrites text one character at a time, escaping those that must not appear raw and encoding the
 * rest again.
 */
#include "core/escaped_text.h"

#include "core/unicode.h"

namespace vesk {

void append_character_escape(std::string& out, char32_t cp) {
    static constexpr char HEX[] = "0123456789abcdef";
    switch (cp) {
        case '\b':
            out += "\\b";
            return;
        case '\f':
            out += "\\f";
            return;
        case '\n':
            out += "\\n";
            return;
        case '\r':
            out += "\\r";
            return;
        case '\t':
            out += "\\t";
            return;
        default:
            out += "\\u";
            // Writes the highest digit first: U+202E gives 2, 0, 2, e. Only the low 16 bits are
            // kept.
            for (int shift = 12; shift >= 0; shift -= 4) out.push_back(HEX[(cp >> shift) & 0xF]);
    }
}

std::string escape_controls(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        // The call moves pos past what it read, which is why the loop header has no step.
        const char32_t cp = decode_utf8(text, pos);
        if (is_escaped_character(cp))
            append_character_escape(out, cp);
        else
            append_utf8(out, cp);
    }
    return out;
}

}  // namespace vesk
