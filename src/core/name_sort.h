#pragma once
// Many names put in the name order (core/name_order.h) at once, on a few threads: the folder list's
// order of a folder with a million files, and every name's rank in it.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/name_order.h"
#include "core/parallel_for.h"
#include "core/scratch_array.h"

namespace vesk {

// Name `i` of a list.
using NameOf = std::function<std::string_view(std::uint32_t)>;

// A list of names in the name order, equal names in their order in the list. Each name's key and the
// name itself are copied side by side into a buffer of its piece of the list, and the key's prefix
// and its length into the name's record, so nearly every comparison is decided without reaching the
// strings. A large list is keyed in pieces on helper threads and sorted by sample_sort, so that each
// range of the order is sorted and ranked on its own; the order is the same for any number of threads.
class NameSort {
public:
    // Sorts names 0..count-1 (name(i)) on `threads` threads (0: as many as the count is worth). The
    // names are read once each, while the helper threads run.
    template <class NameAt>
    void sort(std::uint32_t count, const NameAt& name, unsigned threads = 0) {
        const unsigned pieces = start(count, threads);
        parallel_for(pieces, threads_, [&](std::size_t p) {
            const auto [first, last] = piece_range(static_cast<unsigned>(p));
            std::string& text = pieces_[p];
            text.reserve(std::size_t{last - first} * 48);  // grows as needed: the texts are found by offset
            for (std::uint32_t i = first; i < last; ++i) add(text, i, name(i));
        });
        finish();
    }

    // The place in the list of the name at place `k` of the order.
    std::uint32_t at(std::size_t k) const noexcept { return records_[k].index; }

    // Every name's rank, by place in the list: the place in the order of the first of the names equal
    // to it. Equal names have equal ranks, and a smaller rank comes first.
    std::vector<std::uint32_t> ranks() const;

private:
    struct Record {
        KeyPrefix prefix;
        // For an ASCII name of at most 64 bytes, bit 63 - i tells whether its byte i is its key's (is
        // not a capital): two such names with equal keys order as these bits do, since a capital
        // letter's byte is below its small letter's.
        std::uint64_t case_bits;
        std::uint32_t index;     // the name's place in the list
        std::uint8_t short_len;  // the key's length, or KEY_PREFIX_BYTES + 1 for any longer key
        bool name_is_key;        // the name is its own key
        bool has_case_bits;
    };
    struct Texts {
        std::size_t at;  // of the key in its piece's buffer; the name follows it
        std::uint32_t key_len;
        std::uint32_t name_len;
    };
    struct Less {
        const NameSort* s;
        bool operator()(const Record& a, const Record& b) const noexcept {
            const int c = s->compare(a, b);
            return c != 0 ? c < 0 : a.index < b.index;
        }
    };

    // Sets up a sort of `count` names; returns the number of pieces they are keyed in.
    unsigned start(std::uint32_t count, unsigned threads);
    std::pair<std::uint32_t, std::uint32_t> piece_range(unsigned p) const noexcept;
    // Keys name `i` into its piece's buffer `text`.
    void add(std::string& text, std::uint32_t i, std::string_view name);
    void finish();

    const char* base_of(std::uint32_t index) const noexcept { return pieces_[index / piece_size_].data(); }
    // The name order of two records: -1, 0 or 1.
    int compare(const Record& a, const Record& b) const noexcept;

    unsigned threads_ = 1;
    std::uint32_t count_ = 0;
    std::uint32_t piece_size_ = 1;
    std::vector<std::string> pieces_;
    ScratchArray<Texts> texts_;
    ScratchArray<Record> records_;
    std::vector<std::uint32_t> ranges_;  // where each range of the order starts, and the end
};

// Every name's rank in the name order (as NameSort::ranks), found on `threads` threads (0: as many as
// the count is worth, up to MAX_THREADS); the ranks do not depend on the number.
std::vector<std::uint32_t> name_ranks(std::uint32_t count, const NameOf& name_of, unsigned threads = 0);

}  // namespace vesk
