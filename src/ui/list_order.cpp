#include "ui/list_order.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <atomic>
#include <exception>
#include <mutex>
#include <memory>
#include <string>
#include <system_error>
#include <thread>

#include "core/unicode.h"

namespace vesk::ui {
namespace {

// Below this many names one thread is quicker than starting others.
constexpr std::size_t kNamesPerThread = 32768;
constexpr unsigned kMaxThreads = 8;
constexpr unsigned kPiecesPerThread = 4;

unsigned threads_for(std::size_t items) {
    if (items < 2 * kNamesPerThread) return 1;
    // Asked once: the C library may read it from a file each time.
    static const unsigned cores = std::clamp(std::thread::hardware_concurrency(), 1u, kMaxThreads);
    return static_cast<unsigned>(std::clamp<std::size_t>(items / kNamesPerThread, 1, cores));
}

// Runs job(0) .. job(count - 1) on this thread and up to `threads` - 1 helper threads, each taking
// the next job not yet taken, and returns when all have finished: a helper that starts late (on a busy
// machine) takes fewer jobs instead of holding up the rest. A helper that cannot be started is done
// without; the first exception of any job is thrown here after every thread has finished.
template <class Job>
void run_jobs(unsigned count, unsigned threads, const Job& job) {
    std::atomic<unsigned> next{0};
    std::exception_ptr failed;
    std::mutex failed_lock;
    const auto work = [&] {
        for (unsigned i; (i = next.fetch_add(1, std::memory_order_relaxed)) < count;) {
            try {
                job(i);
            } catch (...) {
                const std::lock_guard hold(failed_lock);
                if (!failed) failed = std::current_exception();
            }
        }
    };
    std::vector<std::thread> helpers;
    const unsigned wanted = std::min(threads, count);
    if (wanted > 1) helpers.reserve(wanted - 1);
    for (unsigned i = 1; i < wanted; ++i) {
        try {
            helpers.emplace_back(work);
        } catch (const std::system_error&) {
            break;
        }
    }
    work();
    for (std::thread& t : helpers) t.join();
    if (failed) std::rethrow_exception(failed);
}

// A scratch array whose elements stay unset until written: a large one is first touched by the threads
// that fill it, not cleared by this one beforehand. Growing it drops what it held.
template <class T>
class Scratch {
public:
    void resize(std::size_t n) {
        if (n > capacity_) {
            data_.reset(new T[n]);
            capacity_ = n;
        }
        size_ = n;
    }
    std::size_t size() const noexcept { return size_; }
    T* begin() const noexcept { return data_.get(); }
    T* end() const noexcept { return data_.get() + size_; }
    T& operator[](std::size_t i) const noexcept { return data_[i]; }
    std::span<T> span() const noexcept { return {data_.get(), size_}; }
    void swap(Scratch& o) noexcept {
        std::swap(data_, o.data_);
        std::swap(size_, o.size_);
        std::swap(capacity_, o.capacity_);
    }

private:
    std::unique_ptr<T[]> data_;
    std::size_t size_ = 0, capacity_ = 0;
};

int compare_bytes(std::string_view a, std::string_view b) {
    const int c = a.compare(b);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

// A list of names in the name order. Each name's lower-case key and the name itself are copied side by
// side into a buffer of its piece, and the key's first sixteen bytes and its length into the record, so
// nearly every comparison is decided without reaching the strings. A large list is keyed in pieces on
// helper threads, then split by name at splitters drawn from a sample, so that each piece sorts and
// ranks names no other piece has; the order is the same for any number of pieces, since equal names are
// ordered by their place in the list.
class NameSort {
public:
    // Sorts names 0..count-1 (name(i)) on `threads` threads (0: as many as the count is worth).
    template <class NameAt>
    void sort(std::uint32_t count, const NameAt& name, unsigned threads = 0) {
        if (threads == 0) threads = threads_for(count);
        threads_ = std::clamp<unsigned>(threads, 1, std::max<std::uint32_t>(count, 1));
        // A few pieces per thread, so that the threads that run take the pieces of those that do not.
        const unsigned pieces = threads_ == 1 ? 1 : std::min<unsigned>(kPiecesPerThread * threads_, count);
        piece_size_ = std::max<std::uint32_t>((count + pieces - 1) / pieces, 1);
        pieces_.assign(pieces, {});
        texts_.resize(count);
        records_.resize(count);
        const auto piece_range = [&](unsigned p) {
            const auto first = static_cast<std::uint32_t>(std::min<std::size_t>(std::size_t{p} * piece_size_, count));
            const auto last = static_cast<std::uint32_t>(std::min<std::size_t>(std::size_t{first} + piece_size_, count));
            return std::pair{first, last};
        };
        if (pieces == 1) {
            key_piece(pieces_[0], 0, count, name);
            std::sort(records_.begin(), records_.end(), Less{this});
            ranges_ = {0, count};
            return;
        }
        run_jobs(pieces, threads_, [&](unsigned p) {
            const auto [first, last] = piece_range(p);
            key_piece(pieces_[p], first, last, name);
        });

        // Splitters from an evenly spread sample, in name order; a name's range is the number of
        // splitters at or before it, so equal names share a range.
        std::vector<Record> sample;
        const std::uint32_t samples = std::min<std::uint32_t>(count, 256 * pieces);
        sample.reserve(samples);
        for (std::uint32_t k = 0; k < samples; ++k)
            sample.push_back(records_[static_cast<std::size_t>(k) * count / samples]);
        std::sort(sample.begin(), sample.end(), Less{this});
        std::vector<Record> splitters;
        for (unsigned m = 1; m < pieces; ++m) splitters.push_back(sample[static_cast<std::size_t>(m) * samples / pieces]);
        const auto range_of = [&](const Record& r) {
            return static_cast<std::uint8_t>(
                std::upper_bound(splitters.begin(), splitters.end(), r,
                                 [this](const Record& x, const Record& sp) { return compare(x, sp) < 0; }) -
                splitters.begin());
        };

        // Each piece counts its names per range, then moves them to their range's place: piece p's names
        // of range b follow those of the pieces before it.
        Scratch<std::uint8_t> range;
        range.resize(count);
        std::vector<std::vector<std::uint32_t>> counts(pieces, std::vector<std::uint32_t>(pieces, 0));
        run_jobs(pieces, threads_, [&](unsigned p) {
            const auto [first, last] = piece_range(p);
            for (std::uint32_t i = first; i < last; ++i) {
                range[i] = range_of(records_[i]);
                ++counts[p][range[i]];
            }
        });
        ranges_.assign(pieces + 1, 0);
        std::vector<std::vector<std::uint32_t>> at(pieces, std::vector<std::uint32_t>(pieces, 0));
        std::uint32_t sum = 0;
        for (unsigned b = 0; b < pieces; ++b) {
            ranges_[b] = sum;
            for (unsigned p = 0; p < pieces; ++p) {
                at[p][b] = sum;
                sum += counts[p][b];
            }
        }
        ranges_[pieces] = sum;
        Scratch<Record> split;
        split.resize(count);
        run_jobs(pieces, threads_, [&](unsigned p) {
            const auto [first, last] = piece_range(p);
            for (std::uint32_t i = first; i < last; ++i) split[at[p][range[i]]++] = records_[i];
        });
        records_.swap(split);
        run_jobs(pieces, threads_, [&](unsigned b) {
            std::sort(records_.begin() + ranges_[b], records_.begin() + ranges_[b + 1], Less{this});
        });
    }

    std::uint32_t at(std::size_t k) const noexcept { return records_[k].index; }

    // Every name's rank: the place in the order of the first of the names equal to it.
    std::vector<std::uint32_t> ranks() const {
        std::vector<std::uint32_t> out(records_.size());  // zeroed here: one pass, where the ranks go
        const auto range_count = static_cast<unsigned>(ranges_.size() - 1);
        run_jobs(range_count, threads_, [&](unsigned b) {
            std::uint32_t rank = ranges_[b];
            for (std::uint32_t k = ranges_[b]; k < ranges_[b + 1]; ++k) {
                if (k == ranges_[b] || compare(records_[k - 1], records_[k]) != 0) rank = k;
                out[records_[k].index] = rank;
            }
        });
        return out;
    }

private:
    static constexpr std::uint32_t kPrefix = 16;
    struct Record {
        std::uint64_t high, low;  // the key's first sixteen bytes, big-endian, zero padded
        // For an ASCII name of at most 64 bytes, bit 63 - i tells whether its byte i is its key's (is
        // not a capital): two such names with equal keys order as these bits do, since a capital
        // letter's byte is below its small letter's.
        std::uint64_t case_bits;
        std::uint32_t index;     // the name's place in the list
        std::uint8_t short_len;  // the key's length, or kPrefix + 1 for any longer key
        bool name_is_key;        // the name is its own lower-case form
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

    template <class NameAt>
    void key_piece(std::string& text, std::uint32_t first, std::uint32_t last, const NameAt& name_at) {
        text.reserve(std::size_t{last - first} * 48);  // grows as needed: the texts are found by offset
        for (std::uint32_t i = first; i < last; ++i) {
            const std::string_view name = name_at(i);
            const std::size_t at = text.size();
            const bool ascii = std::all_of(name.begin(), name.end(), [](char ch) { return (ch & 0x80) == 0; });
            Record r{0, 0, 0, i, 0, false, false};
            if (ascii) {
                // The common case in one pass: the tables lower no ASCII character but A..Z.
                text.resize(at + 2 * name.size());
                char* key = text.data() + at;
                std::uint64_t capitals = 0;
                for (std::size_t k = 0; k < name.size(); ++k) {
                    const char c = name[k];
                    const bool capital = c >= 'A' && c <= 'Z';
                    key[k] = capital ? static_cast<char>(c + 32) : c;
                    if (capital) capitals |= k < 64 ? std::uint64_t{1} << (63 - k) : 0;
                }
                std::memcpy(key + name.size(), name.data(), name.size());
                r.name_is_key = name.size() <= 64 ? capitals == 0 : std::memcmp(key, name.data(), name.size()) == 0;
                if (name.size() <= 64) {
                    r.has_case_bits = true;
                    r.case_bits = name.empty() ? 0 : ~capitals & (~std::uint64_t{0} << (64 - name.size()));
                }
            } else {
                append_lower_full(text, name);
                const std::size_t key_len = text.size() - at;
                text.append(name);
                r.name_is_key = name.size() == key_len && std::memcmp(text.data() + at, name.data(), key_len) == 0;
            }
            const auto key_len = static_cast<std::uint32_t>(text.size() - at - name.size());
            const auto* key = reinterpret_cast<const unsigned char*>(text.data() + at);
            r.short_len = static_cast<std::uint8_t>(std::min(key_len, kPrefix + 1));
            for (std::uint32_t k = 0; k < kPrefix / 2; ++k) r.high = (r.high << 8) | (k < key_len ? key[k] : 0u);
            for (std::uint32_t k = kPrefix / 2; k < kPrefix; ++k) r.low = (r.low << 8) | (k < key_len ? key[k] : 0u);
            texts_[i] = {at, key_len, static_cast<std::uint32_t>(name.size())};
            records_[i] = r;
        }
    }

    const char* base_of(std::uint32_t index) const noexcept { return pieces_[index / piece_size_].data(); }

    // The name order of two records: -1, 0 or 1.
    int compare(const Record& a, const Record& b) const noexcept {
        if (a.high != b.high) return a.high < b.high ? -1 : 1;
        if (a.low != b.low) return a.low < b.low ? -1 : 1;
        const Texts& x = texts_[a.index];
        const Texts& y = texts_[b.index];
        const auto key = [this](const Record& r, const Texts& t) {
            return std::string_view(base_of(r.index) + t.at, t.key_len);
        };
        int c;
        if (a.short_len <= kPrefix && b.short_len <= kPrefix) {
            // Equal padded prefixes: the shorter key is a prefix of the longer.
            c = a.short_len < b.short_len ? -1 : a.short_len > b.short_len ? 1 : 0;
        } else {
            c = compare_bytes(key(a, x), key(b, y));
        }
        if (c != 0 || (a.name_is_key && b.name_is_key)) return c;
        if (a.has_case_bits && b.has_case_bits)
            return a.case_bits < b.case_bits ? -1 : a.case_bits > b.case_bits ? 1 : 0;
        return compare_bytes({base_of(a.index) + x.at + x.key_len, x.name_len},
                             {base_of(b.index) + y.at + y.key_len, y.name_len});
    }

    unsigned threads_ = 1;
    std::uint32_t piece_size_ = 1;
    std::vector<std::string> pieces_;
    Scratch<Texts> texts_;
    Scratch<Record> records_;
    std::vector<std::uint32_t> ranges_;  // where each piece's range of names starts, and the end
};

struct Keyed {
    std::uint64_t high;
    std::uint32_t low;
    std::uint32_t row;
};

// A stable sort by (high, low): least significant digit first, a byte at a time, skipping the bytes
// that every record shares.
void radix_sort(std::span<Keyed> a, Scratch<Keyed>& spare) {
    const std::size_t n = a.size();
    if (n < 2) return;
    const auto before = [](const Keyed& x, const Keyed& y) {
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
    const auto digit = [](const Keyed& k, int d) -> std::size_t {
        return d < 4 ? (k.low >> (8 * d)) & 0xFF : (k.high >> (8 * (d - 4))) & 0xFF;
    };
    std::vector<std::array<std::size_t, 256>> counts(digits.size());
    for (const Keyed& k : a)
        for (std::size_t j = 0; j < digits.size(); ++j) ++counts[j][digit(k, digits[j])];
    spare.resize(n);
    Keyed* from = a.data();
    Keyed* to = spare.begin();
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

// Sorts `rows` (made-row indices) by name ascending; equal names keep their order.
void sort_by_name(std::span<Keyed> rows, const RowNameOf& name_of, NameSort& names, Scratch<Keyed>& spare) {
    names.sort(static_cast<std::uint32_t>(rows.size()),
               [&](std::uint32_t i) { return name_of(rows[i].row); });
    spare.resize(rows.size());
    std::copy(rows.begin(), rows.end(), spare.begin());
    for (std::size_t k = 0; k < rows.size(); ++k) rows[k] = spare[names.at(k)];
}

}  // namespace

std::vector<std::uint32_t> name_ranks(std::uint32_t count, const RowNameOf& name_of, unsigned threads) {
    NameSort names;
    names.sort(count, name_of, std::min(threads, kMaxThreads));
    return names.ranks();
}

SortedOrder sorted_order(std::span<const std::uint32_t> current, std::span<const std::uint64_t> keys,
                         bool descending, const RowNameOf& name_of, std::span<const std::uint32_t> ranks) {
    const auto n = static_cast<std::uint32_t>(current.size());
    SortedOrder out;
    const bool by_name = keys.empty();
    if (by_name && ranks.empty()) {
        // The first sort by name: the names are sorted in the current order, which gives the new order
        // (equal names keep their current order) and the ranks at once. A rank is the place of the
        // first of its equal names, so each run of equal names is [rank, end).
        NameSort names;
        names.sort(n, [&](std::uint32_t k) { return name_of(current[k]); });
        const std::vector<std::uint32_t> by_place = names.ranks();
        out.found_ranks.resize(n);
        for (std::uint32_t k = 0; k < n; ++k) out.found_ranks[current[k]] = by_place[k];
        out.order.resize(n);
        if (!descending) {
            for (std::uint32_t k = 0; k < n; ++k) out.order[k] = current[names.at(k)];
        } else {
            std::uint32_t w = 0;
            for (std::uint32_t end = n; end > 0;) {
                const std::uint32_t start = by_place[names.at(end - 1)];
                for (std::uint32_t k = start; k < end; ++k) out.order[w++] = current[names.at(k)];
                end = start;
            }
        }
        return out;
    }
    // Built in the current order: the stable sort keeps it among equal keys.
    Scratch<Keyed> keyed;
    keyed.resize(n);
    for (std::uint32_t k = 0; k < n; ++k) {
        const std::uint32_t row = current[k];
        const std::uint32_t rank = ranks.empty() ? 0 : ranks[row];
        if (by_name) {
            keyed[k] = {0, descending ? ~rank : rank, row};
        } else {
            keyed[k] = {descending ? ~keys[row] : keys[row], rank, row};
        }
    }
    Scratch<Keyed> spare;
    radix_sort(keyed.span(), spare);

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
            // The names are sorted in the current order, and each run of equal keys takes its rows
            // in that order: the rows in name order (equal names in the current order), each put
            // at the next place of its run.
            NameSort names;
            names.sort(n, [&](std::uint32_t k) { return name_of(current[k]); });
            const std::vector<std::uint32_t> by_place = names.ranks();
            out.found_ranks.resize(n);
            for (std::uint32_t k = 0; k < n; ++k) out.found_ranks[current[k]] = by_place[k];
            if (tied == n && keyed[0].high == keyed[n - 1].high) {
                // One run: the order is the names'.
                out.order.resize(n);
                for (std::uint32_t k = 0; k < n; ++k) out.order[k] = current[names.at(k)];
                return out;
            }
            std::vector<std::uint32_t> run_of(n);  // by made row: where its run starts
            std::vector<std::uint32_t> next(n);    // by run start: its next free place
            for (std::uint32_t first = 0; first < n;) {
                std::uint32_t last = first + 1;
                while (last < n && keyed[last].high == keyed[first].high) ++last;
                for (std::uint32_t k = first; k < last; ++k) run_of[keyed[k].row] = first;
                next[first] = first;
                first = last;
            }
            for (std::uint32_t j = 0; j < n; ++j) {
                const std::uint32_t row = current[names.at(j)];
                keyed[next[run_of[row]]++].row = row;
            }
        } else if (tied > 0) {
            NameSort names;
            for (std::size_t first = 0; first < n;) {
                std::size_t last = first + 1;
                while (last < n && keyed[last].high == keyed[first].high) ++last;
                if (last - first > 1)
                    sort_by_name(keyed.span().subspan(first, last - first), name_of, names, spare);
                first = last;
            }
        }
    }
    out.order.resize(n);
    for (std::uint32_t k = 0; k < n; ++k) out.order[k] = keyed[k].row;
    return out;
}

}  // namespace vesk::ui
