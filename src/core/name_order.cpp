#include "core/name_order.h"

#include <algorithm>

#include "core/unicode.h"

namespace vesk {
namespace {

int sign(int c) noexcept {
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

}  // namespace

void append_name_key(std::string& out, std::string_view name) {
    append_lower_full(out, name);
}

std::string name_key(std::string_view name) {
    std::string key;
    append_name_key(key, name);
    return key;
}

int compare_keyed_names(std::string_view key_a, std::string_view a, std::string_view key_b,
                        std::string_view b) noexcept {
    if (const int c = key_a.compare(key_b); c != 0) return sign(c);
    return sign(a.compare(b));
}

int compare_names(std::string_view a, std::string_view b) {
    // While both names are ASCII their keys are their bytes lowered one by one (an ASCII character's
    // form does not depend on its neighbours), so the keys are compared without being made.
    const std::size_t common = std::min(a.size(), b.size());
    int own = 0;  // the names' own order so far, for keys that turn out equal
    for (std::size_t i = 0; i < common; ++i) {
        const auto x = static_cast<unsigned char>(a[i]);
        const auto y = static_cast<unsigned char>(b[i]);
        if ((x | y) & 0x80) return compare_keyed_names(name_key(a), a, name_key(b), b);
        if (const unsigned char lx = lower_ascii(x), ly = lower_ascii(y); lx != ly) return lx < ly ? -1 : 1;
        if (own == 0 && x != y) own = x < y ? -1 : 1;
    }
    // One name starts the other: every character of the longer one's rest has a form of at least one
    // byte, so the shorter name's key is a proper prefix of the longer one's.
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    return own;
}

}  // namespace vesk
