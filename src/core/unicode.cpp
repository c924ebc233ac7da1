/*
 * Encodes and decodes UTF-8 one code point at a time, and builds validation, repair and
 * lower-casing on those two steps. Ill-formed input never stops a conversion: the decoder yields
 * U+FFFD and moves on, so callers simply loop until the text ends. Lower-casing decodes the whole
 * text first, because capital sigma depends on its neighbours, then tries ASCII, sigma, the
 * special mappings and the run table in that order. The tables come from the included
 * lower_table.inc and are only read.
 */
#include "core/unicode.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <vector>

namespace vesk {
namespace {

// Covers count code points spaced stride apart, each mapped by adding delta. With first 0x100,
// stride 2 and delta 1, 0x102 maps to 0x103 while 0x101 is left alone.
struct LowerRun {
    std::uint32_t first;
    std::uint16_t count;
    std::uint8_t stride;
    std::int32_t delta;
};
// One code point that may lower to several; unused places in lower are zero.
struct SpecialLower {
    std::uint32_t cp;
    std::uint32_t lower[3];
};
// Both ends are included.
struct CodeRange {
    std::uint32_t first, last;
};

#include "core/lower_table.inc"

// Needs ranges sorted by first and not overlapping: then only the last range starting at or before
// cp can hold it.
bool in_ranges(const CodeRange* begin, const CodeRange* end, char32_t cp) {
    const auto* it =
        std::upper_bound(begin, end, cp, [](char32_t c, const CodeRange& r) { return c < r.first; });
    return it != begin && cp <= std::prev(it)->last;
}
bool is_cased(char32_t cp) {
    return in_ranges(std::begin(CASED), std::end(CASED), cp);
}
bool is_case_ignorable(char32_t cp) {
    return in_ranges(std::begin(CASE_IGNORABLE), std::end(CASE_IGNORABLE), cp);
}

char32_t simple_lower(char32_t cp) {
    const auto* begin = std::begin(LOWER_RUNS);
    const auto* it = std::upper_bound(begin, std::end(LOWER_RUNS), cp,
                                      [](char32_t c, const LowerRun& r) { return c < r.first; });
    if (it == begin) return cp;
    const LowerRun& r = *std::prev(it);
    const std::uint32_t offset = cp - r.first;
    // A code point between two strides or past the run's end has no mapping here and is returned
    // unchanged.
    if (offset % r.stride != 0 || offset / r.stride >= r.count) return cp;
    // Signed 64-bit arithmetic, because delta may be negative.
    return static_cast<char32_t>(static_cast<std::int64_t>(cp) + r.delta);
}

// Final_Sigma: a cased letter comes before (skipping case-ignorable ones) and none comes after.
bool is_final_sigma(const char32_t* cps, std::size_t count, std::size_t i) {
    std::size_t j = i;
    bool cased_before = false;
    while (j > 0) {
        const char32_t c = cps[--j];
        // Tested before is_cased, so a character in both tables is skipped rather than deciding
        // the answer.
        if (is_case_ignorable(c)) continue;
        cased_before = is_cased(c);
        break;
    }
    if (!cased_before) return false;
    for (std::size_t k = i + 1; k < count; ++k) {
        if (is_case_ignorable(cps[k])) continue;
        // The first character that is not ignorable settles it; reaching the end of the text
        // counts as the end of the word.
        return !is_cased(cps[k]);
    }
    return true;
}

}  // namespace

// The lead byte carries the top bits and each later byte six more: U+00E9 becomes C3 A9, and
// U+20AC becomes E2 82 AC.
void append_utf8(std::string& out, char32_t cp) {
    if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) cp = REPLACEMENT_CHARACTER;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Requires pos to be inside the text, as the first byte is read unchecked.
char32_t decode_utf8(std::string_view text, std::size_t& pos) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char b0 = byte(pos);
    if (b0 < 0x80) {
        ++pos;
        return b0;
    }
    std::size_t len;
    char32_t cp;
    unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        len = 2, cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        len = 3, cp = b0 & 0x0F;
        // Narrowing the second byte shuts out overlong forms after E0 and F0, and values above
        // U+10FFFF after F4.
        if (b0 == 0xE0) lo = 0xA0;
        if (b0 == 0xED) hi = 0x9F;  // no surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        len = 4, cp = b0 & 0x07;
        if (b0 == 0xF0) lo = 0x90;
        if (b0 == 0xF4) hi = 0x8F;
    } else {
        // Stray continuation bytes and leads that can't begin a valid sequence are consumed
        // singly, so a loop over the text always advances.
        ++pos;
        return REPLACEMENT_CHARACTER;
    }
    ++pos;
    for (std::size_t k = 1; k < len; ++k) {
        if (pos >= text.size()) return REPLACEMENT_CHARACTER;
        const unsigned char b = byte(pos);
        // The offending byte is not consumed, since it may start the next character: E2 82 41
        // gives U+FFFD and then A.
        if (b < (k == 1 ? lo : 0x80) || b > (k == 1 ? hi : 0xBF)) return REPLACEMENT_CHARACTER;
        cp = (cp << 6) | (b & 0x3F);
        ++pos;
    }
    return cp;
}

bool is_well_formed_utf8(std::string_view raw) noexcept {
    // Nearly every name is ASCII: eight bytes at a time while they are.
    std::size_t pos = 0;
    for (std::uint64_t word; pos + 8 <= raw.size(); pos += 8) {
        std::memcpy(&word, raw.data() + pos, 8);
        // Any byte of 0x80 or more has its top bit set, whatever the byte order; the loop below
        // then looks at this word byte by byte.
        if ((word & 0x8080'8080'8080'8080ull) != 0) break;
    }
    while (pos < raw.size()) {
        if (static_cast<unsigned char>(raw[pos]) < 0x80) {
            ++pos;
            continue;
        }
        const std::size_t start = pos;
        // U+FFFD alone is ambiguous, so the bytes consumed tell a spelled-out EF BF BD from a
        // decoding failure.
        if (decode_utf8(raw, pos) == REPLACEMENT_CHARACTER &&
            raw.substr(start, pos - start) != "\xEF\xBF\xBD")
            return false;
    }
    return true;
}

std::string sanitize_utf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // The result can be longer than the input: a single bad byte becomes the three bytes of
    // U+FFFD.
    for (std::size_t pos = 0; pos < text.size();) append_utf8(out, decode_utf8(text, pos));
    return out;
}

void append_lower_full(std::string& out, std::string_view text) {
    const bool ascii = std::all_of(text.begin(), text.end(), [](char c) { return (c & 0x80) == 0; });
    if (ascii) {
        // Lowering starts here so that what out already held stays untouched.
        const std::size_t at = out.size();
        out.append(text);
        for (std::size_t i = at; i < out.size(); ++i) out[i] = lower_ascii(out[i]);
        return;
    }
    // Short names (nearly all) decode into a buffer on the stack: no allocation per name.
    char32_t local[64];
    std::vector<char32_t> heap;
    char32_t* cps = local;
    // Each decoded code point uses at least one byte, so the byte count is enough room for all of
    // them.
    if (text.size() > std::size(local)) {
        heap.resize(text.size());
        cps = heap.data();
    }
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < text.size();) cps[count++] = decode_utf8(text, pos);

    out.reserve(out.size() + text.size() + 4);
    for (std::size_t i = 0; i < count; ++i) {
        const char32_t cp = cps[i];
        // ASCII characters need no look-up.
        if (cp < 0x80) {
            out.push_back(static_cast<char>(lower_ascii(cp)));
            continue;
        }
        // Sigma is handled ahead of the tables because they look at one code point and can't see
        // its place in the word.
        if (cp == 0x3A3) {
            append_utf8(out, is_final_sigma(cps, count, i) ? 0x3C2 : 0x3C3);
            continue;
        }
        // Special mappings take precedence over the run table, which can only give one code point
        // for one.
        const auto* sp = std::find_if(std::begin(SPECIAL_LOWER), std::end(SPECIAL_LOWER),
                                      [cp](const SpecialLower& s) { return s.cp == cp; });
        if (sp != std::end(SPECIAL_LOWER)) {
            for (std::uint32_t l : sp->lower)
                if (l != 0) append_utf8(out, l);
            continue;
        }
        append_utf8(out, simple_lower(cp));
    }
}

std::string to_lower_full(std::string_view text) {
    std::string out;
    append_lower_full(out, text);
    return out;
}

bool equals_ascii_ci(std::string_view a, std::string_view b) {
    // Lowering an ASCII letter never changes its length, so texts of different sizes can't match;
    // non-ASCII bytes must be identical.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lower_ascii(a[i]) != lower_ascii(b[i])) return false;
    }
    return true;
}

std::string_view unicode_version() {
    return UNICODE_VERSION;
}

}  // namespace vesk
