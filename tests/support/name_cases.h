#pragma once
// Names for the tests of everything that orders names, and the name order straight from its
// definition to check them against: the full lower-case forms compared as UTF-8 bytes, then the
// names' own bytes.

#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "core/unicode.h"

namespace vesk::testing {

// -1, 0 or 1 as `a` comes before, is equal to or comes after `b` in the name order.
inline int name_order_by_definition(std::string_view a, std::string_view b) {
    const std::string ka = to_lower_full(a), kb = to_lower_full(b);
    if (ka != kb) return ka < kb ? -1 : 1;
    return a == b ? 0 : a < b ? -1 : 1;
}

// Names that tie in every way the order's shortcuts know: equal lower-case forms of different names,
// the same name twice, keys shorter, as long as and longer than the sixteen bytes a record holds,
// forms that grow when lowered. The same names for a seed with every standard library.
inline std::vector<std::string> tricky_names(std::size_t count, std::uint64_t seed) {
    const auto next = [&seed] {
        seed ^= seed << 13;
        seed ^= seed >> 7;
        seed ^= seed << 17;
        return seed;
    };
    static const char* stems[] = {
        "report-", "Report-", "REPORT-", "caf\xc3\xa9-",     "CAF\xc3\x89-",    "\xc4\xb0", "i\xcc\x87",
        "a",       "A",       "",        "sixteen-bytes-ab", "Sixteen-Bytes-AB"};
    std::vector<std::string> names;
    for (std::size_t i = 0; i < count; ++i) {
        std::string n = stems[next() % std::size(stems)];
        if (next() % 4 != 0) n += std::to_string(next() % 40);
        if (next() % 3 == 0) n += next() % 2 ? ".BIN" : ".bin";
        names.push_back(std::move(n));
    }
    return names;
}

// Names made from the whole lower-case table: for every code point the table changes, the character
// alone, its lower-case form, and each of them after and before ASCII letters of either case and
// after a prefix that fills a sorting record's sixteen bytes; every ASCII character alone, and after
// and before a letter of either case. So the names tie in their keys but not their bytes, share ASCII
// starts that end in other characters, and differ only past the prefix a record holds.
inline const std::vector<std::string>& lower_table_names() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (char32_t cp = 1; cp < 0x80; ++cp) {
            const std::string c(1, static_cast<char>(cp));
            for (const std::string& n : {c, "a" + c, "A" + c, c + "a", c + "A"}) out.push_back(n);
        }
        const std::string record_full = "Sixteen-Bytes-Ab";
        for (char32_t cp = 0x80; cp <= 0x10FFFF; ++cp) {
            if (cp >= 0xD800 && cp <= 0xDFFF) continue;
            std::string c;
            append_utf8(c, cp);
            const std::string lower = to_lower_full(c);
            if (lower == c) continue;
            for (const std::string& n :
                 {c, lower, "a" + c, "A" + lower, c + "a", lower + "A", record_full + c, record_full + lower})
                out.push_back(n);
        }
        return out;
    }();
    return names;
}

}  // namespace vesk::testing
