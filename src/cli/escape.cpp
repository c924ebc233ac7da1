#include "cli/escape.h"

#include "core/unicode.h"

namespace vesk::cli {

namespace {

void append_control_escape(std::string& out, char32_t cp) {
    static constexpr char hex[] = "0123456789abcdef";
    switch (cp) {
        case '\b': out += "\\b"; return;
        case '\f': out += "\\f"; return;
        case '\n': out += "\\n"; return;
        case '\r': out += "\\r"; return;
        case '\t': out += "\\t"; return;
        default:
            out += "\\u00";
            out.push_back(hex[(cp >> 4) & 0xF]);
            out.push_back(hex[cp & 0xF]);
    }
}

}  // namespace

void append_escaped(std::string& out, std::string_view text, std::string_view quoted) {
    for (std::size_t pos = 0; pos < text.size();) {
        // ASCII is nearly all of any name: it is taken without decoding.
        char32_t cp = static_cast<unsigned char>(text[pos]);
        if (cp < 0x80)
            ++pos;
        else
            cp = decode_utf8(text, pos);
        if (is_control_character(cp)) {
            append_control_escape(out, cp);
        } else if (cp < 0x80) {
            if (quoted.find(static_cast<char>(cp)) != std::string_view::npos) out.push_back('\\');
            out.push_back(static_cast<char>(cp));
        } else {
            append_utf8(out, cp);
        }
    }
}

}  // namespace vesk::cli
