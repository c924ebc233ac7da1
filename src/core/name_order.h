#pragma once
// The name order: how folder and file names are ordered wherever they are listed (a folder's children
// in the tree, the folder list, the treemap's cells of equal size). Names go by their keys, the full
// lower-case forms compared as UTF-8 bytes (a proper prefix first), and names with equal keys by
// their own bytes the same way: "a" before "B", "A.txt" before "a.txt", "zeta" before "Été".

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace vesk {

// A name's key: its full lower-case form (core/unicode.h).
std::string name_key(std::string_view name);
void append_name_key(std::string& out, std::string_view name);

// -1, 0 or 1 as `a` comes before, is equal to or comes after `b` in the name order, given their keys.
int compare_keyed_names(std::string_view key_a, std::string_view a, std::string_view key_b,
                        std::string_view b) noexcept;

// The same for names whose keys are not at hand: ASCII names are compared in place, others through
// keys made for the call.
int compare_names(std::string_view a, std::string_view b);

// The first KEY_PREFIX_BYTES bytes of a key as two integers that compare as the bytes do
// (big-endian, zero padded), so that most comparisons of names in a sort are decided by records that
// hold no string: names whose keys' prefixes differ are ordered as the prefixes are. Keys that are
// shorter than the prefix and equal in it differ only in length (the padding hides that), and longer
// ones in their remaining bytes.
inline constexpr std::size_t KEY_PREFIX_BYTES = 16;
struct KeyPrefix {
    std::uint64_t high;  // no initialisers: arrays of records holding one stay unset until written
    std::uint64_t low;
};
inline KeyPrefix key_prefix(std::string_view key) noexcept {
    const auto big_endian = [](const char* at) {
        std::uint64_t w;
        std::memcpy(&w, at, sizeof w);
        if constexpr (std::endian::native == std::endian::little) w = __builtin_bswap64(w);
        return w;
    };
    if (key.size() >= KEY_PREFIX_BYTES) return {big_endian(key.data()), big_endian(key.data() + 8)};
    char padded[KEY_PREFIX_BYTES] = {};
    if (!key.empty()) std::memcpy(padded, key.data(), key.size());
    return {big_endian(padded), big_endian(padded + 8)};
}

inline int compare_prefixes(const KeyPrefix& a, const KeyPrefix& b) noexcept {
    if (a.high != b.high) return a.high < b.high ? -1 : 1;
    if (a.low != b.low) return a.low < b.low ? -1 : 1;
    return 0;
}

}  // namespace vesk
