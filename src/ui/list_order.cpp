#include "ui/list_order.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <exception>
#include <string>
#include <system_error>
#include <thread>

#include "core/unicode.h"

namespace vesk::ui {
namespace {

// Below this many names one thread is quicker than starting others.
constexpr std::size_t kNamesPerThread = 65536;
constexpr unsigned kMaxThreads = 8;

unsigned threads_for(std::size_t items) {
    if (items < 2 * kNamesPerThread) return 1;
    // Asked once: the C library may read it from a file each time.
    static const unsigned cores = std::clamp(std::thread::hardware_concurrency(), 1u, kMaxThreads);
    return static_cast<unsigned>(std::clamp<std::size_t>(items / kNamesPerThread, 1, cores));
}

// Runs part(0) .. part(count - 1), each but the first on a helper thread, and returns when all have
// finished. A helper that cannot be started runs its part here; the first exception of any part is
// thrown here after every part has finished.
template <class Part>
void run_parts(unsigned count, const Part& part) {
    std::vector<std::exception_ptr> failed(count);
    const auto guarded = [&](unsigned i) {
        try {
            part(i);
        } catch (...) {
            failed[i] = std::current_exception();
        }
    };
    std::vector<std::thread> helpers;
    helpers.reserve(count);
    for (unsigned i = 1; i < count; ++i) {
        try {
            helpers.emplace_back(guarded, i);
        } catch (const std::system_error&) {
            guarded(i);
        }
    }
    guarded(0);
    for (std::thread& t : helpers) t.join();
    for (const std::exception_ptr& e : failed)
        if (e) std::rethrow_exception(e);
}

int compare_bytes(std::string_view a, std::string_view b) {
    const int c = a.compare(b);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

// A list of names in the name order. Each name's lower-case key and the name itself are copied side by
// side into a buffer of its part, and the key's first sixteen bytes into the record, so nearly every
// comparison and every duplicate name is decided without reaching the strings. Large lists are keyed
// and sorted in parts on helper threads and the parts merged; the order is the same for any number of
// parts, since equal names are ordered by their place in the list.
class NameSort {
public:
    // Sorts names 0..count-1 (name(i)); ordered() then lists their places, and same_as_previous(k)
    // tells whether the k-th in order has the same name as the one before it.
    template <class NameAt>
    void sort(std::uint32_t count, const NameAt& name, unsigned parts = 0) {
        if (parts == 0) parts = threads_for(count);
        parts = std::clamp<unsigned>(parts, 1, std::max<std::uint32_t>(count, 1));
        part_size_ = std::max<std::uint32_t>((count + parts - 1) / parts, 1);
        parts_.assign(parts, {});
        texts_.resize(count);
        records_.resize(count);
        run_parts(parts, [&](unsigned p) {
            const auto first = static_cast<std::uint32_t>(std::min<std::size_t>(std::size_t{p} * part_size_, count));
            const auto last = static_cast<std::uint32_t>(std::min<std::size_t>(std::size_t{first} + part_size_, count));
            key_part(parts_[p], first, last, name);
            std::sort(records_.begin() + first, records_.begin() + last, Less{this});
        });
        // Merge neighbouring sorted parts, pairs of them at a time, until one run remains.
        if (parts < 2) return;
        std::vector<Record> merged(count);
        for (std::size_t width = part_size_; width < count; width *= 2) {
            const auto pairs = static_cast<unsigned>((count + 2 * width - 1) / (2 * width));
            run_parts(pairs, [&](unsigned i) {
                const std::size_t a = i * 2 * width, m = std::min<std::size_t>(a + width, count),
                                  b = std::min<std::size_t>(a + 2 * width, count);
                std::merge(records_.begin() + a, records_.begin() + m, records_.begin() + m, records_.begin() + b,
                           merged.begin() + a, Less{this});
            });
            records_.swap(merged);
        }
    }

    std::uint32_t at(std::size_t k) const noexcept { return records_[k].index; }
    bool same_as_previous(std::size_t k) const noexcept {
        return k > 0 && compare(records_[k - 1], records_[k]) == 0;
    }

private:
    static constexpr std::uint32_t kPrefix = 16;
    struct Record {
        std::uint64_t high, low;  // the key's first sixteen bytes, big-endian, zero padded
        std::uint32_t index;      // the name's place in the list
    };
    struct Texts {
        std::size_t at;  // of the key in its part's buffer; the name follows it
        std::uint32_t key_len;
        std::uint32_t name_len;
        bool name_is_key;  // the name is its own lower-case form
    };
    struct Less {
        const NameSort* s;
        bool operator()(const Record& a, const Record& b) const noexcept {
            const int c = s->compare(a, b);
            return c != 0 ? c < 0 : a.index < b.index;
        }
    };

    template <class NameAt>
    void key_part(std::string& text, std::uint32_t first, std::uint32_t last, const NameAt& name_at) {
        text.reserve(std::size_t{last - first} * 48);  // grows as needed: the texts are found by offset
        for (std::uint32_t i = first; i < last; ++i) {
            const std::string_view name = name_at(i);
            const std::size_t at = text.size();
            append_lower_full(text, name);
            const auto key_len = static_cast<std::uint32_t>(text.size() - at);
            text.append(name);
            const auto* key = reinterpret_cast<const unsigned char*>(text.data() + at);
            Record r{0, 0, i};
            for (std::uint32_t k = 0; k < kPrefix / 2; ++k) r.high = (r.high << 8) | (k < key_len ? key[k] : 0u);
            for (std::uint32_t k = kPrefix / 2; k < kPrefix; ++k) r.low = (r.low << 8) | (k < key_len ? key[k] : 0u);
            const bool name_is_key = name.size() == key_len && std::memcmp(key, name.data(), key_len) == 0;
            texts_[i] = {at, key_len, static_cast<std::uint32_t>(name.size()), name_is_key};
            records_[i] = r;
        }
    }

    const char* base_of(std::uint32_t index) const noexcept { return parts_[index / part_size_].data(); }

    // The name order of two records: -1, 0 or 1.
    int compare(const Record& a, const Record& b) const noexcept {
        if (a.high != b.high) return a.high < b.high ? -1 : 1;
        if (a.low != b.low) return a.low < b.low ? -1 : 1;
        const Texts& x = texts_[a.index];
        const Texts& y = texts_[b.index];
        const char* bx = base_of(a.index);
        const char* by = base_of(b.index);
        int c;
        if (x.key_len <= kPrefix && y.key_len <= kPrefix) {
            // Equal padded prefixes: the shorter key is a prefix of the longer.
            c = x.key_len < y.key_len ? -1 : x.key_len > y.key_len ? 1 : 0;
        } else {
            c = compare_bytes({bx + x.at, x.key_len}, {by + y.at, y.key_len});
        }
        if (c != 0 || (x.name_is_key && y.name_is_key)) return c;
        return compare_bytes({bx + x.at + x.key_len, x.name_len}, {by + y.at + y.key_len, y.name_len});
    }

    std::uint32_t part_size_ = 1;
    std::vector<std::string> parts_;
    std::vector<Texts> texts_;
    std::vector<Record> records_;
};

struct Keyed {
    std::uint64_t high;
    std::uint32_t low;
    std::uint32_t row;
};

// A stable sort by (high, low): least significant digit first, a byte at a time, skipping the bytes
// that every record shares.
void radix_sort(std::span<Keyed> a, std::vector<Keyed>& spare) {
    const std::size_t n = a.size();
    if (n < 2) return;
    const auto before = [](const Keyed& x, const Keyed& y) {
        return x.high != y.high ? x.high < y.high : x.low < y.low;
    };
    if (n < 512) {
        std::stable_sort(a.begin(), a.end(), before);
        return;
    }
    constexpr int kDigits = 12;
    const auto digit = [](const Keyed& k, int d) -> std::size_t {
        return d < 4 ? (k.low >> (8 * d)) & 0xFF : (k.high >> (8 * (d - 4))) & 0xFF;
    };
    std::vector<std::array<std::size_t, 256>> counts(kDigits);
    for (const Keyed& k : a) {
        for (int d = 0; d < 4; ++d) ++counts[d][(k.low >> (8 * d)) & 0xFF];
        for (int d = 0; d < 8; ++d) ++counts[4 + d][(k.high >> (8 * d)) & 0xFF];
    }
    spare.resize(n);
    Keyed* from = a.data();
    Keyed* to = spare.data();
    for (int d = 0; d < kDigits; ++d) {
        std::array<std::size_t, 256>& c = counts[d];
        if (c[digit(from[0], d)] == n) continue;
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

// Sorts `rows` (made-row indices) by name ascending; equal names keep their order.
void sort_by_name(std::span<Keyed> rows, const RowNameOf& name_of, NameSort& names, std::vector<Keyed>& spare) {
    names.sort(static_cast<std::uint32_t>(rows.size()),
               [&](std::uint32_t i) { return name_of(rows[i].row); });
    spare.assign(rows.begin(), rows.end());
    for (std::size_t k = 0; k < rows.size(); ++k) rows[k] = spare[names.at(k)];
}

}  // namespace

std::vector<std::uint32_t> name_ranks(std::uint32_t count, const RowNameOf& name_of, unsigned parts) {
    NameSort names;
    names.sort(count, name_of, std::min(parts, kMaxThreads));
    std::vector<std::uint32_t> ranks(count);
    std::uint32_t rank = 0;
    for (std::uint32_t k = 0; k < count; ++k) {
        if (!names.same_as_previous(k)) rank = k;
        ranks[names.at(k)] = rank;
    }
    return ranks;
}

SortedOrder sorted_order(std::span<const std::uint32_t> current, std::span<const std::uint64_t> keys,
                         bool descending, const RowNameOf& name_of, std::span<const std::uint32_t> ranks) {
    const auto n = static_cast<std::uint32_t>(current.size());
    SortedOrder out;
    const bool by_name = keys.empty();
    if (by_name && ranks.empty()) {
        out.found_ranks = name_ranks(n, name_of);
        ranks = out.found_ranks;
    }
    // Built in the current order: the stable sort keeps it among equal keys.
    std::vector<Keyed> keyed(n);
    for (std::uint32_t k = 0; k < n; ++k) {
        const std::uint32_t row = current[k];
        const std::uint32_t rank = ranks.empty() ? 0 : ranks[row];
        if (by_name) {
            keyed[k] = {0, descending ? ~rank : rank, row};
        } else {
            keyed[k] = {descending ? ~keys[row] : keys[row], rank, row};
        }
    }
    std::vector<Keyed> spare;
    radix_sort(keyed, spare);

    if (!by_name && ranks.empty()) {
        // Equal keys go by name. When most rows tie, the whole name order is found (and kept for the
        // sorts to come); otherwise only the ties' names are sorted.
        std::size_t tied = 0;
        for (std::size_t first = 0; first < n;) {
            std::size_t last = first + 1;
            while (last < n && keyed[last].high == keyed[first].high) ++last;
            if (last - first > 1) tied += last - first;
            first = last;
        }
        if (tied > n / 4) {
            out.found_ranks = name_ranks(n, name_of);
            for (Keyed& k : keyed) k.low = out.found_ranks[k.row];
            radix_sort(keyed, spare);
        } else if (tied > 0) {
            NameSort names;
            for (std::size_t first = 0; first < n;) {
                std::size_t last = first + 1;
                while (last < n && keyed[last].high == keyed[first].high) ++last;
                if (last - first > 1)
                    sort_by_name(std::span(keyed).subspan(first, last - first), name_of, names, spare);
                first = last;
            }
        }
    }
    out.order.resize(n);
    for (std::uint32_t k = 0; k < n; ++k) out.order[k] = keyed[k].row;
    return out;
}

}  // namespace vesk::ui
