#pragma once
// UTF-8 / UTF-16 conversion and the full Unicode default lower-case mapping.
// Text inside the program is UTF-8; UTF-16 appears only at the platform's calls.

#include <cstdint>
#include <string>
#include <string_view>

namespace vesk {

inline constexpr char32_t REPLACEMENT_CHARACTER = 0xFFFD;

// Appends the UTF-8 form of one code point (surrogates and values above U+10FFFF become U+FFFD).
void append_utf8(std::string& out, char32_t cp);

// Decodes one code point from UTF-8 at `pos`, advancing `pos`; an ill-formed sequence yields U+FFFD
// and advances by the length of its maximal valid prefix (at least one byte).
char32_t decode_utf8(std::string_view text, std::size_t& pos);

// UTF-16 (char16_t, or wchar_t on Windows) to UTF-8; every unpaired surrogate becomes U+FFFD.
template <class C>
std::string utf16_to_utf8(std::basic_string_view<C> units) {
    static_assert(sizeof(C) == 2, "UTF-16 code units");
    std::string out;
    out.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        const auto u = static_cast<char16_t>(units[i]);
        if (u < 0x80) {
            out.push_back(static_cast<char>(u));
        } else if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() &&
                   static_cast<char16_t>(units[i + 1]) >= 0xDC00 &&
                   static_cast<char16_t>(units[i + 1]) <= 0xDFFF) {
            const char32_t lo = static_cast<char16_t>(units[++i]);
            append_utf8(out, 0x10000 + ((char32_t(u) - 0xD800) << 10) + (lo - 0xDC00));
        } else {
            append_utf8(out, u);  // an unpaired surrogate is replaced inside append_utf8
        }
    }
    return out;
}
inline std::string utf16_to_utf8(std::u16string_view units) {
    return utf16_to_utf8<char16_t>(units);
}

// Whether the UTF-16 `units` hold a surrogate without its pair: their UTF-8 form (with U+FFFD) loses
// units.
template <class C>
bool has_unpaired_surrogate(std::basic_string_view<C> units) {
    static_assert(sizeof(C) == 2, "UTF-16 code units");
    for (std::size_t i = 0; i < units.size(); ++i) {
        const auto u = static_cast<char16_t>(units[i]);
        if (u >= 0xDC00 && u <= 0xDFFF) return true;
        if (u >= 0xD800 && u <= 0xDBFF) {
            if (i + 1 >= units.size()) return true;
            const auto next = static_cast<char16_t>(units[i + 1]);
            if (next < 0xDC00 || next > 0xDFFF) return true;
            ++i;
        }
    }
    return false;
}
inline bool has_unpaired_surrogate(std::u16string_view units) {
    return has_unpaired_surrogate<char16_t>(units);
}

// UTF-8 to UTF-16, appended to `out`; ill-formed sequences become U+FFFD. Lossless for well-formed
// UTF-8. Appending lets a caller converting many names keep one buffer.
template <class C>
void append_utf8_as_utf16(std::basic_string<C>& out, std::string_view text) {
    static_assert(sizeof(C) == 2, "UTF-16 code units");
    out.reserve(out.size() + text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const char32_t cp = decode_utf8(text, pos);
        if (cp >= 0x10000) {
            out.push_back(static_cast<C>(0xD800 + ((cp - 0x10000) >> 10)));
            out.push_back(static_cast<C>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        } else {
            out.push_back(static_cast<C>(cp));
        }
    }
}

// UTF-8 to UTF-16 as a new string.
template <class C = char16_t>
std::basic_string<C> utf8_to_utf16(std::string_view text) {
    std::basic_string<C> out;
    append_utf8_as_utf16(out, text);
    return out;
}

// Whether the text is well-formed UTF-8 (a U+FFFD it spells is well-formed), so that
// sanitize_utf8 would leave it as it is. Names are nearly always: fast while they are ASCII.
bool is_well_formed_utf8(std::string_view text) noexcept;
// The same text with every ill-formed UTF-8 sequence replaced by U+FFFD.
std::string sanitize_utf8(std::string_view text);

// Full default lower-casing (characters may grow, capital sigma becomes final sigma at the end
// of a word). No language-specific rules.
std::string to_lower_full(std::string_view text);
// to_lower_full(text) appended to `out`.
void append_lower_full(std::string& out, std::string_view text);

// Equality ignoring the case of ASCII letters only.
bool equals_ascii_ci(std::string_view a, std::string_view b);

// The full lower-case form of an ASCII character, in any unit type: the table maps no ASCII
// character but A..Z, each to its small letter.
template <class C>
constexpr C lower_ascii(C c) noexcept {
    return c >= 'A' && c <= 'Z' ? static_cast<C>(c + ('a' - 'A')) : c;
}

// A..Z or a..z, in any unit type (bytes, UTF-16 units, code points).
template <class C>
constexpr bool is_ascii_letter(C c) noexcept {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Blank, tab, CR, LF, vertical tab or form feed: what C's isspace means in the "C" locale.
template <class C>
constexpr bool is_ascii_space(C c) noexcept {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The text without the ASCII white space at its two ends; a view into `text`.
template <class C>
constexpr std::basic_string_view<C> trimmed(std::basic_string_view<C> text) noexcept {
    while (!text.empty() && is_ascii_space(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_ascii_space(text.back())) text.remove_suffix(1);
    return text;
}
template <class C>
constexpr std::basic_string_view<C> trimmed(const std::basic_string<C>& text) noexcept {
    return trimmed(std::basic_string_view<C>(text));
}
// A view into a temporary would dangle.
template <class C>
std::basic_string_view<C> trimmed(std::basic_string<C>&& text) = delete;

// The Unicode version the lower-case table was generated from.
std::string_view unicode_version();

}  // namespace vesk
