/*
 * Sorts many names by small records that settle most comparisons without touching the strings.
 * start divides the list into equal pieces, add fills one text and one record per name, and finish
 * sorts the records once every piece is done. After that, compare serves both the sort and ranks,
 * which turns the sorted records into ranks by list place. Texts are found again from a name's
 * index alone, so the piece size must not change between start and the last comparison.
 */
#include "core/name_sort.h"

#include <algorithm>
#include <cstring>

#include "core/sample_sort.h"
#include "core/unicode.h"

namespace vesk {
namespace {

// Below this many names one thread is quicker than starting others.
constexpr std::size_t NAMES_PER_THREAD = 32768;
// A few pieces per thread, so that the threads that run take the pieces of those that do not.
constexpr unsigned PIECES_PER_THREAD = 4;

int compare_bytes(std::string_view a, std::string_view b) noexcept {
    const int c = a.compare(b);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

}  // namespace

unsigned NameSort::start(std::uint32_t count, unsigned threads) {
    if (threads == 0) threads = threads_for(count, NAMES_PER_THREAD);
    threads_ = std::clamp<unsigned>(threads, 1, std::max<std::uint32_t>(count, 1));
    // Never more pieces than names. Rounding the size up can leave the last pieces empty: 10 names
    // on 2 threads make 8 pieces of size 2, of which five are filled.
    const unsigned pieces = threads_ == 1 ? 1 : std::min<unsigned>(PIECES_PER_THREAD * threads_, count);
    count_ = count;
    // At least 1, even for an empty list, because base_of divides by it.
    piece_size_ = std::max<std::uint32_t>((count + pieces - 1) / pieces, 1);
    pieces_.assign(pieces, {});
    texts_.resize(count);
    records_.resize(count);
    return pieces;
}

std::pair<std::uint32_t, std::uint32_t> NameSort::piece_range(unsigned p) const noexcept {
    // Multiplied as size_t so that the product does not wrap in 32 bits; a piece past the end gets
    // an empty range.
    const auto first =
        static_cast<std::uint32_t>(std::min<std::size_t>(std::size_t{p} * piece_size_, count_));
    const auto last =
        static_cast<std::uint32_t>(std::min<std::size_t>(std::size_t{first} + piece_size_, count_));
    return {first, last};
}

// Writes only to its piece's buffer and to element i of the two arrays, so pieces can be keyed at
// the same time. The text's place is kept as an offset because the buffer may move as it grows.
void NameSort::add(std::string& text, std::uint32_t i, std::string_view name) {
    const std::size_t at = text.size();
    Record r{{}, 0, i, 0, false, false};
    const bool ascii = std::all_of(name.begin(), name.end(), [](char ch) { return (ch & 0x80) == 0; });
    if (ascii) {
        // The common case in one pass: the key, its capitals marked, then the name.
        text.resize(at + 2 * name.size());
        char* key = text.data() + at;
        std::uint64_t capitals = 0;
        for (std::size_t k = 0; k < name.size(); ++k) {
            key[k] = lower_ascii(name[k]);
            if (key[k] != name[k] && k < 64) capitals |= std::uint64_t{1} << (63 - k);
        }
        std::memcpy(key + name.size(), name.data(), name.size());
        r.name_is_key = name.size() <= 64 ? capitals == 0 : std::memcmp(key, name.data(), name.size()) == 0;
        if (name.size() <= 64) {
            r.has_case_bits = true;
            // A set bit marks a byte that is not a capital, and bits past the name's end are
            // cleared. The empty name is handled apart, since shifting a 64-bit value by 64 is
            // undefined.
            r.case_bits = name.empty() ? 0 : ~capitals & (~std::uint64_t{0} << (64 - name.size()));
        }
    } else {
        append_name_key(text, name);
        const std::size_t key_len = text.size() - at;
        text.append(name);
        r.name_is_key = name.size() == key_len && std::memcmp(text.data() + at, name.data(), key_len) == 0;
    }
    const auto key_len = static_cast<std::uint32_t>(text.size() - at - name.size());
    r.prefix = key_prefix({text.data() + at, key_len});
    // Any key longer than 16 bytes is stored as 17, which tells compare that the prefix does not
    // hold it all.
    r.short_len = static_cast<std::uint8_t>(std::min<std::size_t>(key_len, KEY_PREFIX_BYTES + 1));
    texts_[i] = {at, key_len, static_cast<std::uint32_t>(name.size())};
    records_[i] = r;
}

void NameSort::finish() {
    // The first comparison treats equal names as equal, while Less breaks their tie by list index,
    // which makes the order independent of the threads.
    ranges_ = sample_sort(
        records_, static_cast<unsigned>(pieces_.size()), threads_,
        [this](const Record& a, const Record& b) { return compare(a, b) < 0; }, Less{this});
}

int NameSort::compare(const Record& a, const Record& b) const noexcept {
    if (const int c = compare_prefixes(a.prefix, b.prefix); c != 0) return c;
    const Texts& x = texts_[a.index];
    const Texts& y = texts_[b.index];
    const auto key = [this](const Record& r, const Texts& t) {
        return std::string_view(base_of(r.index) + t.at, t.key_len);
    };
    int c;
    // Zero padding hides length: "ab" and "ab" followed by a zero byte have the same prefix, and
    // their lengths 2 and 3 decide.
    if (a.short_len <= KEY_PREFIX_BYTES && b.short_len <= KEY_PREFIX_BYTES) {
        // Equal padded prefixes: the shorter key is a prefix of the longer.
        c = a.short_len < b.short_len ? -1 : a.short_len > b.short_len ? 1 : 0;
    } else {
        c = compare_bytes(key(a, x), key(b, y));
    }
    // When both names are their own keys, equal keys mean equal names, so 0 is final.
    if (c != 0 || (a.name_is_key && b.name_is_key)) return c;
    // Two ASCII names with equal keys have the same length and differ only in capitals: "Ab" has
    // the bits 01 and "aB" 10, so "Ab" comes first.
    if (a.has_case_bits && b.has_case_bits)
        return a.case_bits < b.case_bits ? -1 : a.case_bits > b.case_bits ? 1 : 0;
    const std::string_view key_a = key(a, x), key_b = key(b, y);
    return compare_keyed_names(key_a, {key_a.data() + x.key_len, x.name_len}, key_b,
                               {key_b.data() + y.key_len, y.name_len});
}

std::vector<std::uint32_t> NameSort::ranks() const {
    std::vector<std::uint32_t> out(records_.size());  // zeroed here: one pass, where the ranks go
    const auto range_count = static_cast<unsigned>(ranges_.size() - 1);
    parallel_for(range_count, threads_, [&](std::size_t b) {
        std::uint32_t rank = ranges_[b];
        for (std::uint32_t k = ranges_[b]; k < ranges_[b + 1]; ++k) {
            // Equal neighbours share the first one's place: a, a, b get 0, 0, 2. A range's first
            // record takes a new rank without a look at the previous range, which relies on equal
            // names staying in one range.
            if (k == ranges_[b] || compare(records_[k - 1], records_[k]) != 0) rank = k;
            // Each index occurs in one record, so the threads write to different elements.
            out[records_[k].index] = rank;
        }
    });
    return out;
}

std::vector<std::uint32_t> name_ranks(std::uint32_t count, const NameOf& name_of, unsigned threads) {
    NameSort names;
    // The cap leaves 0 as it is, so start still chooses the number by the count.
    names.sort(count, name_of, std::min(threads, MAX_THREADS));
    return names.ranks();
}

}  // namespace vesk
