#include "core/radix_sort.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

namespace vesk {

void radix_sort(std::span<RadixRecord> a, ScratchArray<RadixRecord>& spare) {
    const std::size_t n = a.size();
    if (n < 2) return;
    const auto before = [](const RadixRecord& x, const RadixRecord& y) {
        return x.high != y.high ? x.high < y.high : x.low < y.low;
    };
    if (n < 512) {
        std::stable_sort(a.begin(), a.end(), before);
        return;
    }
    // Only the bytes in which some record differs from the first are digits; records already in
    // order (a column sorted like the last one) need no pass at all.
    std::uint64_t high_differs = 0;
    std::uint32_t low_differs = 0;
    bool in_order = true;
    for (std::size_t i = 0; i < n; ++i) {
        high_differs |= a[i].high ^ a[0].high;
        low_differs |= a[i].low ^ a[0].low;
        if (i > 0 && before(a[i], a[i - 1])) in_order = false;
    }
    if (in_order) return;
    std::vector<int> digits;  // 0..3 the bytes of low, 4..11 those of high, least significant first
    for (int d = 0; d < 4; ++d)
        if ((low_differs >> (8 * d)) & 0xFF) digits.push_back(d);
    for (int d = 0; d < 8; ++d)
        if ((high_differs >> (8 * d)) & 0xFF) digits.push_back(4 + d);
    if (digits.empty()) return;
    const auto digit = [](const RadixRecord& k, int d) -> std::size_t {
        return d < 4 ? (k.low >> (8 * d)) & 0xFF : (k.high >> (8 * (d - 4))) & 0xFF;
    };
    std::vector<std::array<std::size_t, 256>> counts(digits.size());
    for (const RadixRecord& k : a)
        for (std::size_t j = 0; j < digits.size(); ++j) ++counts[j][digit(k, digits[j])];
    spare.resize(n);
    RadixRecord* from = a.data();
    RadixRecord* to = spare.begin();
    for (std::size_t j = 0; j < digits.size(); ++j) {
        const int d = digits[j];
        std::array<std::size_t, 256>& c = counts[j];
        std::size_t sum = 0;
        for (std::size_t& v : c) {
            const std::size_t here = v;
            v = sum;
            sum += here;
        }
        for (std::size_t i = 0; i < n; ++i) to[c[digit(from[i], d)]++] = from[i];
        std::swap(from, to);
    }
    if (from != a.data()) std::copy(from, from + n, a.data());
}

}  // namespace vesk
