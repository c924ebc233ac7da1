// Unicode conversions and the name orders. The conversions are compared with a decoder written here
// from the table of well-formed UTF-8 byte sequences (an ill-formed sequence becomes one U+FFFD per
// maximal valid prefix); the orders are checked to be what their comments say, with every sort's
// result a permutation, in order, and stable where items tie.

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>
#include <vector>

#include "core/name_order.h"
#include "core/scan_tree.h"
#include "core/unicode.h"
#include "fuzz_check.h"
#include "ui/folder_views.h"

namespace {

using vesk::fuzz::FuzzInput;
using vesk::fuzz::quoted;
using vesk::fuzz::quoted_units;

// The code points of `text`, each ill-formed sequence one U+FFFD.
std::u32string decode_reference(std::string_view text) {
    // `i` stands at the start of a sequence on every pass, and each branch moves it by at least
    // one byte, so the loop ends on any input.
    std::u32string out;
    std::size_t i = 0;
    // Through unsigned char, because a plain char may be signed and bytes from 0x80 up would then
    // turn into huge unsigned values.
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    while (i < text.size()) {
        const unsigned b0 = byte(i);
        if (b0 < 0x80) {
            out.push_back(b0);
            ++i;
            continue;
        }
        int len;
        unsigned lo = 0x80, hi = 0xBF;  // the range of the second byte
        char32_t cp;
        // 0xC0 and 0xC1 are left out: they could only begin overlong forms of ASCII characters.
        if (b0 >= 0xC2 && b0 <= 0xDF) {
            len = 2, cp = b0 & 0x1F;
        } else if (b0 >= 0xE0 && b0 <= 0xEF) {
            len = 3, cp = b0 & 0x0F;
            // A smaller second byte would spell a value below 0x800, which has a shorter form.
            if (b0 == 0xE0) lo = 0xA0;
            // A larger second byte would spell a surrogate, D800 to DFFF.
            if (b0 == 0xED) hi = 0x9F;
        } else if (b0 >= 0xF0 && b0 <= 0xF4) {
            len = 4, cp = b0 & 0x07;
            // A smaller second byte would spell a value below 0x10000, which fits in three bytes.
            if (b0 == 0xF0) lo = 0x90;
            // A larger second byte would pass U+10FFFF, the last code point.
            if (b0 == 0xF4) hi = 0x8F;
        } else {
            // Stray continuation bytes and bytes that can never lead a sequence are replaced one
            // at a time.
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // `k` counts the bytes accepted so far, the lead byte included. Only the second byte has
        // the narrowed range; later ones may be anything from 0x80 to 0xBF.
        std::size_t k = 1;
        for (; k < static_cast<std::size_t>(len) && i + k < text.size(); ++k) {
            const unsigned b = byte(i + k);
            if (k == 1 ? (b < lo || b > hi) : (b < 0x80 || b > 0xBF)) break;
            // For E2 82 AC, cp goes from 0x2 to 0x82 and then to 0x20AC.
            cp = (cp << 6) | (b & 0x3F);
        }
        // A sequence cut short gives one U+FFFD for the k bytes accepted, and the byte that broke
        // it is read again as a new start. E2 82 41 becomes U+FFFD and "A"; E0 80 becomes two
        // U+FFFD, as the 80 is refused after E0 and then stands alone.
        out.push_back(k == static_cast<std::size_t>(len) ? cp : 0xFFFD);
        i += k;
    }
    return out;
}

// Writes the shortest form of each code point: U+00E9 becomes C3 A9. It does not look for
// surrogates or values past U+10FFFF, so it must be given only what decode_reference returns,
// which contains neither.
std::string encode_reference(const std::u32string& cps) {
    std::string out;
    for (char32_t c : cps) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

// The round trip always yields well-formed text, so ill-formed input cannot come back unchanged. A
// genuine U+FFFD in the text does come back as it was and counts as well-formed.
bool well_formed(std::string_view text) {
    return encode_reference(decode_reference(text)) == text;
}

// `want`, the input with its ill-formed parts replaced, is the one reference for sanitizing, for
// the well-formedness test and for the trip through UTF-16.
void check_utf8(std::string_view text) {
    const std::string want = encode_reference(decode_reference(text));
    const std::string clean = vesk::sanitize_utf8(text);
    CHECK(clean == want,
          "sanitize_utf8(" << quoted(text) << ") = " << quoted(clean) << ", expected " << quoted(want));
    CHECK(vesk::is_well_formed_utf8(text) == (want == text),
          "is_well_formed_utf8(" << quoted(text) << ") disagrees with the reference");

    // decode_utf8 step by step gives the same code points.
    std::u32string stepped;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t before = pos;
        stepped.push_back(vesk::decode_utf8(text, pos));
        // Checked on every step, since a decoder that did not advance would keep this loop running
        // and `stepped` growing for ever.
        CHECK(pos > before && pos <= text.size(),
              "decode_utf8 of " << quoted(text) << " at " << before << " moved to " << pos);
    }
    CHECK(stepped == decode_reference(text),
          "decode_utf8 over " << quoted(text) << " disagrees with the reference");

    // To UTF-16 and back: exact for well-formed text, the sanitized text otherwise.
    const std::u16string units = vesk::utf8_to_utf16(text);
    const std::string back = vesk::utf16_to_utf8(std::u16string_view(units));
    CHECK(back == want, "utf16_to_utf8(utf8_to_utf16(" << quoted(text) << ")) = " << quoted(back)
                                                       << ", expected " << quoted(want));

    // Given the raw text, ill-formed or not; the result must be well-formed either way.
    const std::string lower = vesk::to_lower_full(text);
    CHECK(well_formed(lower),
          "to_lower_full(" << quoted(text) << ") = " << quoted(lower) << " is ill-formed");
    // Lower-casing a result again must change nothing, so a name that is already in lower case is
    // its own key.
    const std::string lower2 = vesk::to_lower_full(lower);
    CHECK(lower2 == lower, "to_lower_full is not idempotent on " << quoted(text) << ": " << quoted(lower)
                                                                 << " then " << quoted(lower2));
    // ASCII letters lower-case as in the C locale; other ASCII characters stay.
    if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        // Plain arithmetic on A to Z keeps the expected text independent of the locale. Empty text
        // gets here too and must stay empty.
        std::string ascii(text);
        for (char& c : ascii)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        CHECK(lower == ascii,
              "to_lower_full(" << quoted(text) << ") = " << quoted(lower) << ", expected " << quoted(ascii));
    }
}

// Goes the opposite way from check_utf8, starting from units that may hold unpaired surrogates.
void check_utf16(std::u16string_view units) {
    // The reference: a high surrogate followed by a low one is a pair, any other surrogate is U+FFFD.
    std::u16string want;
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char16_t u = units[i];
        // The length test has to come before units[i + 1] is read. In D800 D800 DC00 the first
        // unit is followed by another high surrogate and is replaced, while the second one pairs
        // up with DC00.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            want.push_back(u);
            // The increment consumes the low surrogate, which would otherwise be seen again and
            // replaced as unpaired.
            want.push_back(units[++i]);
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            want.push_back(0xFFFD);
        } else {
            want.push_back(u);
        }
    }
    const std::string text = vesk::utf16_to_utf8(units);
    CHECK(well_formed(text),
          "utf16_to_utf8(" << quoted_units(units) << ") = " << quoted(text) << " is ill-formed");
    const std::u16string back = vesk::utf8_to_utf16(text);
    CHECK(back == want, "utf8_to_utf16(utf16_to_utf8("
                            << quoted_units(units) << ")) = " << quoted_units(std::u16string_view(back))
                            << ", expected " << quoted_units(std::u16string_view(want)));
}

// Names for the orders: short, from a few letters in both cases, with non-ASCII letters whose lower
// case differs in length or ordering (İ, Σ, ẞ, the Kelvin sign) and, sometimes, raw bytes.
std::string make_name(FuzzInput& in) {
    static constexpr std::string_view pieces[] = {"a",      "A",      "b",      "B",      "\u0130", "i\u0307",
                                                  "\u03A3", "\u03C3", "\u03C2", "\u1E9E", "ss",     "\u212A",
                                                  "k",      " ",      ".",      "\xFF"};
    std::string name;
    // At most three pieces, so empty names and exact duplicates turn up often.
    const std::size_t n = in.below(4);
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint8_t p = in.u8();
        // The first 192 values cover the 16 pieces evenly, 12 values each; the remaining 64 take
        // one raw byte from the input instead.
        if (p < 16 * 12) {
            name += pieces[p % 16];
        } else {
            name.push_back(static_cast<char>(in.u8()));
        }
    }
    return name;
}

// One set of names serves all the orders: the keys, compare_names, the tree's children and the
// list rows. It holds at most 12 names, which limits the triple loop to 1728 rounds.
void check_name_orders(FuzzInput& in) {
    const std::size_t n = in.below(13);
    std::vector<std::string> names;
    for (std::size_t i = 0; i < n; ++i) names.push_back(make_name(in));

    // name_key order: irreflexive, transitive, and incomparability transitive.
    const auto less = [](const std::string& a, const std::string& b) {
        return vesk::name_key(a) < vesk::name_key(b);
    };
    // Together these properties make a strict weak ordering, which the standard sorts require;
    // without it their behaviour is undefined.
    for (const auto& a : names) {
        CHECK(!less(a, a), "name_key order: " << quoted(a) << " is before itself");
        for (const auto& b : names)
            for (const auto& c : names) {
                if (less(a, b) && less(b, c))
                    CHECK(less(a, c), "name_key order is not transitive: " << quoted(a) << " " << quoted(b)
                                                                           << " " << quoted(c));
                // Two names are equivalent when neither comes before the other, that is, when
                // their keys are equal even if the names differ.
                const bool ab = !less(a, b) && !less(b, a), bc = !less(b, c) && !less(c, b);
                if (ab && bc)
                    CHECK(!less(a, c) && !less(c, a),
                          "name_key equivalence is not transitive: " << quoted(a) << " " << quoted(b) << " "
                                                                     << quoted(c));
            }
    }

    // compare_names, with and without the keys at hand, is the order as defined.
    for (const auto& a : names)
        for (const auto& b : names) {
            const std::string ka = vesk::to_lower_full(a), kb = vesk::to_lower_full(b);
            // The keys decide, and the names' bytes only break a tie: "B" and "b" share a key, and
            // 0x42 is below 0x62, so the answer is -1. The result must be exactly -1, 0 or 1, not
            // just the right sign.
            const int want = ka != kb ? (ka < kb ? -1 : 1) : a == b ? 0 : a < b ? -1 : 1;
            CHECK(vesk::compare_names(a, b) == want,
                  "compare_names(" << quoted(a) << ", " << quoted(b) << ") is not " << want);
            CHECK(vesk::compare_keyed_names(ka, a, kb, b) == want,
                  "compare_keyed_names(" << quoted(a) << ", " << quoted(b) << ") is not " << want);
        }

    // The tree's child order: size descending, sort key, name bytes, id; ids out of range last.
    std::vector<vesk::Node> nodes(n + 1);
    // Node 0 is the parent and names[i] belongs to node i + 1. Sizes from 0 to 3 make ties common.
    for (std::size_t i = 0; i < n; ++i) {
        nodes[i + 1].set_name(names[i]);
        nodes[i + 1].size = in.u8() % 4;
        nodes[0].children.push_back(i + 1);
    }
    // Up to two further ids, which may repeat a child, name the parent itself or lie past the last
    // node: with n = 3 the nodes are 0 to 3 and the ids drawn are 0 to 9.
    for (std::size_t extra = in.below(3); extra > 0; --extra)
        nodes[0].children.push_back(in.below(2 * n + 4));
    std::vector<vesk::ChildId> before = nodes[0].children;
    vesk::sort_children(nodes);
    const std::vector<vesk::ChildId>& after = nodes[0].children;
    // A permutation also preserves how often a value occurs, so repeated ids must all survive the
    // sort.
    CHECK(std::is_permutation(after.begin(), after.end(), before.begin(), before.end()),
          "sort_children lost or invented children");
    // Restates the order as a tuple compared from left to right. false sorts before true, which
    // puts ids out of range last, and ~size turns descending sizes into ascending values. Node 0
    // is only a placeholder for an id out of range, whose other fields are blanked so that the id
    // alone decides.
    const auto tree_rank = [&](vesk::NodeId id) {
        const bool in_range = id < nodes.size();
        const vesk::Node& node = nodes[in_range ? id : 0];
        return std::tuple(!in_range, in_range ? ~node.size : 0, in_range ? vesk::name_key(node.name()) : "",
                          in_range ? std::string(node.name()) : "", id);
    };
    for (std::size_t i = 1; i < after.size(); ++i)
        CHECK(tree_rank(after[i - 1]) <= tree_rank(after[i]),
              "sort_children: child " << after[i - 1] << " ("
                                      << quoted(nodes[std::min<vesk::NodeId>(after[i - 1], n)].name())
                                      << ") before " << after[i]);

    // The list orders.
    std::vector<vesk::ui::ListRow> rows(n);
    for (std::size_t i = 0; i < n; ++i) {
        rows[i].name = names[i];
        rows[i].path = std::to_string(i);  // the original position, to see stability
        rows[i].size = in.u8() % 3;
        const std::uint8_t p = in.u8();
        // NaN and negative zero are each drawn for 16 of the 256 values; the others give 0, 1 or
        // 2, so that -0.0 meets a real 0.0.
        rows[i].percent = p < 16 ? NAN : p < 32 ? -0.0 : static_cast<double>(p % 3);
        if (in.boolean()) rows[i].items = in.u8() % 3;
        if (in.boolean()) {
            using Kind = vesk::FolderChange::Kind;
            const std::uint8_t c = in.u8();
            // The byte count runs from -2 to 2 whatever the kind, so an Unchanged row can carry a
            // non-zero count: c = 3 gives Unchanged with -1, which the order must ignore.
            rows[i].change = {c % 3 == 0   ? Kind::Unchanged
                              : c % 3 == 1 ? Kind::Sized
                                           : Kind::New,
                              static_cast<std::int64_t>(c / 3 % 5) - 2};
        }
    }
    // Drawn by number, so a further column would need a larger bound here as well as a case in
    // `cmp`.
    const auto column = static_cast<vesk::ui::ListColumn>(in.below(5));
    const bool descending = in.boolean();
    // Sorts a copy; `rows` stays in its original order for the checks that follow.
    std::vector<vesk::ui::ListRow> sorted = rows;
    vesk::ui::sort_list_rows(sorted, column, descending);

    const auto name_cmp = [](const vesk::ui::ListRow& a, const vesk::ui::ListRow& b) {
        const std::string ka = vesk::to_lower_full(a.name), kb = vesk::to_lower_full(b.name);
        if (ka != kb) return ka < kb ? -1 : 1;
        return a.name == b.name ? 0 : a.name < b.name ? -1 : 1;
    };
    // Built on < alone, so a NaN would tie with everything; the percent column therefore replaces
    // it before comparing.
    const auto three_way = [](auto x, auto y) { return x < y ? -1 : y < x ? 1 : 0; };
    const auto cmp = [&](const vesk::ui::ListRow& a, const vesk::ui::ListRow& b) {
        int c = 0;
        switch (column) {
            case vesk::ui::ListColumn::Name:
                c = name_cmp(a, b);
                break;
            case vesk::ui::ListColumn::Size:
                c = three_way(a.size, b.size);
                break;
            case vesk::ui::ListColumn::PercentOfParent:
                // NaN first, the rest by value (-0 equals 0).
                c = three_way(std::isnan(a.percent) ? -INFINITY : a.percent + 0.0,
                              std::isnan(b.percent) ? -INFINITY : b.percent + 0.0);
                // Puts NaN ahead even of a true minus infinity, with which the replaced value
                // would tie. Two NaN still tie with each other.
                if (std::isnan(a.percent) != std::isnan(b.percent)) c = std::isnan(a.percent) ? -1 : 1;
                break;
            case vesk::ui::ListColumn::Items:
                // A row without an item count ranks as if it had 0.
                c = three_way(a.items.value_or(0), b.items.value_or(0));
                break;
            case vesk::ui::ListColumn::Change: {
                // Signed growth; a folder without a change counts as 0.
                const auto growth = [](const vesk::FolderChange& x) {
                    return x.kind == vesk::FolderChange::Kind::Unchanged ? std::int64_t{0} : x.bytes;
                };
                c = three_way(growth(a.change), growth(b.change));
                break;
            }
        }
        // Only the column's own result is reversed. The name tie-break comes after, so it stays
        // ascending: sorted by size descending, "a" still precedes "b" when both have size 2.
        if (descending) c = -c;
        if (c == 0 && column != vesk::ui::ListColumn::Name) c = name_cmp(a, b);
        return c;
    };
    // The path leads each sorted row back to its original, and `seen` catches one that appears
    // twice. The bound on i is tested first, as it protects both lookups.
    std::vector<bool> seen(n);
    for (const auto& r : sorted) {
        const std::size_t i = std::stoul(r.path);
        CHECK(i < n && !seen[i] && rows[i].name == r.name && rows[i].size == r.size,
              "sort_list_rows: row " << r.path << " lost, repeated or changed");
        seen[i] = true;
    }
    // Neighbours are enough, because the reference order is transitive.
    for (std::size_t i = 1; i < sorted.size(); ++i) {
        const int c = cmp(sorted[i - 1], sorted[i]);
        CHECK(c <= 0, "sort_list_rows(column " << int(column) << (descending ? ", descending" : ", ascending")
                                               << "): " << quoted(sorted[i - 1].name) << " before "
                                               << quoted(sorted[i].name));
        // A tie here means equal column values and identical names, so only the original positions
        // can tell the rows apart. They must ascend even in a descending sort, which a sort that
        // simply reversed its result would get wrong.
        if (c == 0)
            CHECK(std::stoul(sorted[i - 1].path) < std::stoul(sorted[i].path),
                  "sort_list_rows is not stable: equal rows " << quoted(sorted[i].name) << " swapped");
    }
}

}  // namespace

// The first byte picks one of the three checks, and the chosen check alone uses the bytes that
// follow.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput in(data, size);
    switch (in.u8() % 3) {
        case 0:
            check_utf8(in.rest());
            break;
        case 1: {
            std::u16string units;
            // An odd last byte is left unread.
            while (in.remaining() >= 2) {
                // Surrogates are made common: a unit's top bits chosen to fall in D800..DFFF often.
                const std::uint16_t u = in.u16();
                // Half of all values have the top bit set and keep only their low 11 bits above
                // 0xD800: 0x8C00 becomes the low surrogate 0xDC00. The others pass through as
                // units below 0x8000.
                units.push_back(static_cast<char16_t>((u & 0x8000) ? 0xD800 | (u & 0x07FF) : u));
            }
            check_utf16(units);
            break;
        }
        default:
            check_name_orders(in);
            break;
    }
    return 0;
}
