#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstring>
#include <functional>
#include <new>
#include <optional>
#include <span>
#include <unordered_map>

#include "core/file_stats.h"
#include "core/saturating.h"
#include "core/unicode.h"

namespace vesk {
namespace {

constexpr std::uint32_t COMMITTED = 0;  // the stamp of a file whose listing completed

// What a list keeps of a file beside its rank.
struct Item {
    std::int64_t modified = 0;
    NodeId folder = 0;
    FolderName name;
};

// A file's rank in a list, kept small so that the heap moves little and whole: the size, the name's
// tie order and the folder's tie key decide every comparison but between two files of the same name
// and size in folders whose keys collide, and only then is the item itself read.
struct Entry {
    std::uint64_t size = 0;
    std::uint64_t order = 0;  // file_tie_order of the name
    std::uint64_t tie = 0;    // folder_tie_key of its folder
    std::uint32_t slot = 0;   // of the item, in the list's slots
    std::uint32_t listing = COMMITTED;
};

// Which of two files a list keeps first, when their entries alone tell: 1 for `a`, -1 for `b`, 0
// when their names must. Size descending, then the name's tie order, then the folder's tie key.
int entries_order(const Entry& a, const Entry& b) noexcept {
    if (a.size != b.size) return a.size > b.size ? 1 : -1;
    if (a.order != b.order) return a.order < b.order ? 1 : -1;
    if (a.tie != b.tie) return a.tie < b.tie ? 1 : -1;
    return 0;
}
// Whether the file `a` named `name` / `units` is kept before the file `b` / `bi` by a list: as
// entries_order, then by the name's bytes and units.
bool comes_before(const Entry& a, std::string_view name, PlatformPathView units, const Entry& b,
                  const Item& bi) noexcept {
    if (const int o = entries_order(a, b); o != 0) return o > 0;
    if (const int c = name.compare(bi.name.text()); c != 0) return c < 0;
    return units.compare(bi.name.units()) < 0;
}

// The order the lists are shown in: size descending, then by name, then by folder.
bool shown_before(const Entry& a, const Item& ai, const Entry& b, const Item& bi) noexcept {
    if (a.size != b.size) return a.size > b.size;
    if (const int c = ai.name.text().compare(bi.name.text()); c != 0) return c < 0;
    if (const int c = ai.name.units().compare(bi.name.units()); c != 0) return c < 0;
    return a.tie < b.tie;
}

// Where a file of some size stands against a list's last, before its name is looked at.
enum class Against { Below, Tied, Above };

// The best `cap` files met: a heap of entries with the one that would leave first at its front, the
// items aside in slots that an entering file takes over from the one it pushes out.
struct TopList {
    std::vector<Entry> heap;
    std::vector<Item> slots;
    std::vector<std::uint32_t> free;  // slots no entry uses
    bool in_order = false;            // the heap is sorted, the one leaving first at its front

    bool before(const Entry& a, const Entry& b) const noexcept {
        if (const int o = entries_order(a, b); o != 0) return o > 0;
        const Item& ai = slots[a.slot];
        return comes_before(a, ai.name.text(), ai.name.units(), b, slots[b.slot]);
    }
    auto order() const noexcept {
        return [this](const Entry& a, const Entry& b) noexcept { return before(a, b); };
    }

    Against against(std::size_t cap, std::uint64_t size) const noexcept {
        if (heap.size() < cap) return Against::Above;
        const std::uint64_t last = heap.front().size;
        return size > last ? Against::Above : size < last ? Against::Below : Against::Tied;
    }
    // Whether a file tied in size with the list's last comes before it.
    bool beats_last(const Entry& e, std::string_view name, PlatformPathView units) const noexcept {
        const Entry& last = heap.front();
        return comes_before(e, name, units, last, slots[last.slot]);
    }
    bool admits(std::size_t cap, const Entry& e, const Item& i) const noexcept {
        switch (against(cap, e.size)) {
            case Against::Above:
                return true;
            case Against::Below:
                return false;
            case Against::Tied:
                break;
        }
        return beats_last(e, i.name.text(), i.name.units());
    }

    // Puts in a file that the list admits, in the slot of the one it pushes out when it is full.
    void put(std::size_t cap, Entry e, Item&& item) {
        in_order = false;
        if (heap.size() < cap) {
            if (heap.size() == heap.capacity()) grow(cap);
            e.slot = take_slot(std::move(item));
            heap.push_back(e);
            std::push_heap(heap.begin(), heap.end(), order());
            return;
        }
        e.slot = heap.front().slot;
        slots[e.slot] = std::move(item);
        heap.front() = e;
        sift_down_front();
    }
    // The front replaced: it sinks to its place, one comparison per level with each child.
    void sift_down_front() noexcept {
        const std::size_t n = heap.size();
        std::size_t at = 0;
        const Entry e = heap[0];
        for (;;) {
            std::size_t child = 2 * at + 1;
            if (child >= n) break;
            if (child + 1 < n && before(heap[child], heap[child + 1])) ++child;  // the one leaving first
            if (!before(e, heap[child])) break;
            heap[at] = heap[child];
            at = child;
        }
        heap[at] = e;
    }
    void forget(std::uint32_t slot) {
        slots[slot].name = FolderName();
        free.push_back(slot);
    }
    // Takes out every entry `gone` picks, leaving their slots free.
    template <class Gone>
    void drop_if(Gone gone) {
        std::erase_if(heap, [&](const Entry& e) {
            if (!gone(e)) return false;
            forget(e.slot);
            return true;
        });
    }
    void put_back(Entry e, Item&& item) {
        in_order = false;
        e.slot = take_slot(std::move(item));
        heap.push_back(e);
    }
    // Room for more files, four times as many up to the cap: most types have few files, and a list
    // that fills grows three times rather than seven.
    void grow(std::size_t cap) {
        const std::size_t more = std::min(cap, std::max<std::size_t>(4, 4 * heap.capacity()));
        heap.reserve(more);
        slots.reserve(more);
    }
    // A free slot for `item`, else a new one.
    std::uint32_t take_slot(Item&& item) {
        if (free.empty()) {
            slots.push_back(std::move(item));
            return static_cast<std::uint32_t>(slots.size() - 1);
        }
        const std::uint32_t slot = free.back();
        free.pop_back();
        slots[slot] = std::move(item);
        return slot;
    }
    void reheap() {
        in_order = false;
        std::make_heap(heap.begin(), heap.end(), order());
    }
    // Sorted, the one leaving first at the front, is a heap too.
    void put_in_order() {
        if (in_order) return;
        std::sort(heap.begin(), heap.end(), [this](const Entry& a, const Entry& b) { return before(b, a); });
        in_order = true;
    }

    void swap(TopList& other) noexcept {
        heap.swap(other.heap);
        slots.swap(other.slots);
        free.swap(other.free);
        std::swap(in_order, other.in_order);
    }
    // Takes in every file of `other`, keeping the best `cap` of both. The workers' collections are
    // merged at the end of a scan, where a merge delays the result: the smaller list is walked, and
    // two that fit together are joined in linear time.
    void take(std::size_t cap, TopList&& other) {
        if (other.heap.size() > heap.size()) swap(other);
        if (heap.size() + other.heap.size() <= cap) {
            for (const Entry& e : other.heap) put_back(e, std::move(other.slots[e.slot]));
            reheap();
        } else {
            for (const Entry& e : other.heap) {
                Item& i = other.slots[e.slot];
                if (admits(cap, e, i)) put(cap, e, std::move(i));
            }
        }
        for (Entry& e : heap) e.listing = COMMITTED;
        in_order = false;
        other = TopList();
    }
    std::size_t memory_bytes() const noexcept {
        std::size_t n = heap.capacity() * sizeof(Entry) + slots.capacity() * sizeof(Item) +
                        free.capacity() * sizeof(std::uint32_t);
        for (const Entry& e : heap) {
            const FolderName& name = slots[e.slot].name;
            n += name.text().size() + name.units().size() * sizeof(PathChar);
        }
        return n;
    }
};

// The best `cap` files of several lists, in the order they are shown, each file moved out of its
// list: the lists put in order (each worker orders its own as it leaves a scan), merged from their
// best ends, and the files kept sorted as shown.
std::vector<LargeFile> best_of(std::size_t cap, std::span<TopList* const> lists) {
    std::size_t total = 0;
    for (TopList* l : lists) {
        l->put_in_order();
        total += l->heap.size();
    }
    std::vector<std::size_t> left;  // entries not yet taken from each list, from its back
    for (TopList* l : lists) left.push_back(l->heap.size());
    struct Kept {
        const Entry* entry;
        Item* item;
    };
    std::vector<Kept> kept;
    kept.reserve(std::min(cap, total));
    while (kept.size() < cap) {
        std::size_t best = lists.size();
        for (std::size_t k = 0; k < lists.size(); ++k) {
            if (left[k] == 0) continue;
            if (best == lists.size()) {
                best = k;
                continue;
            }
            const Entry& e = lists[k]->heap[left[k] - 1];
            const Entry& b = lists[best]->heap[left[best] - 1];
            if (const int o = entries_order(e, b); o != 0) {
                if (o > 0) best = k;
                continue;
            }
            const Item& i = lists[k]->slots[e.slot];
            if (comes_before(e, i.name.text(), i.name.units(), b, lists[best]->slots[b.slot])) best = k;
        }
        if (best == lists.size()) break;
        const Entry& e = lists[best]->heap[--left[best]];
        kept.push_back(Kept{&e, &lists[best]->slots[e.slot]});
    }
    // They come by size already: only the files of one size are put in the order shown.
    for (auto run = kept.begin(); run != kept.end();) {
        const auto end = std::find_if(run + 1, kept.end(),
                                      [&](const Kept& k) { return k.entry->size != run->entry->size; });
        if (end - run > 1)
            std::sort(run, end, [](const Kept& a, const Kept& b) {
                return shown_before(*a.entry, *a.item, *b.entry, *b.item);
            });
        run = end;
    }
    std::vector<LargeFile> files;
    files.reserve(kept.size());
    for (const Kept& k : kept)
        files.push_back(LargeFile{k.item->folder, std::move(k.item->name), k.entry->size, k.item->modified});
    return files;
}

// What the collectors of one scan share about one list: its floor, and how many committed files of
// each size class they met at or above it. The floor is raised two ways: to the smallest size of a
// collector's full list, and to the smallest size of a class once at least the list's cap of files
// of that class or larger were committed, whichever collectors met them. The second rises while
// every collector's own list is still filling: eight workers each meet an eighth of the files.
// The floor has a cache line of its own: workers read it at every commit, and the counts change
// at every commit.
constexpr std::size_t SIZE_CLASSES = 64;  // by the bit width of the size: class c holds [2^(c-1), 2^c)
struct SharedFloor {
    alignas(64) std::atomic<std::uint64_t> floor{0};
    std::uint32_t index = 0;  // of a type's, in the order they were made: set before it is shared
    alignas(64) std::array<std::atomic<std::uint32_t>, SIZE_CLASSES> counts{};  // wrapping undercounts
};

std::size_t size_class(std::uint64_t size) noexcept {
    return std::min<std::size_t>(static_cast<std::size_t>(std::bit_width(size)), SIZE_CLASSES - 1);
}
// The smallest size of a class.
std::uint64_t class_floor(std::size_t c) noexcept {
    return c == 0 ? 0 : std::uint64_t{1} << (c - 1);
}

// Raises a shared floor to `size`, never lowering it.
void raise_floor(std::atomic<std::uint64_t>& floor, std::uint64_t size) noexcept {
    std::uint64_t seen = floor.load(std::memory_order_relaxed);
    while (size > seen && !floor.compare_exchange_weak(seen, size, std::memory_order_relaxed)) {
    }
}

// A collector's files of the listing in progress, by size class, for one shared floor: added to
// its counts when the listing is committed.
struct PendingCounts {
    std::uint64_t classes = 0;  // a bit for each class counted
    std::array<std::uint32_t, SIZE_CLASSES> counts{};

    void add(std::uint64_t size) noexcept {
        const std::size_t c = size_class(size);
        ++counts[c];
        classes |= std::uint64_t{1} << c;
    }
    void clear() noexcept {
        for (std::uint64_t left = classes; left != 0; left &= left - 1) counts[std::countr_zero(left)] = 0;
        classes = 0;
    }
    // Hands the counts to `shared` and raises its floor where `cap` files now reach a class.
    void commit(SharedFloor& shared, std::size_t cap) noexcept {
        if (classes == 0) return;
        // Only the classes above the floor's own can raise it: the others are not shared.
        const std::size_t lowest = size_class(shared.floor.load(std::memory_order_relaxed)) + 1;
        const std::uint64_t above = lowest < SIZE_CLASSES ? classes & (~std::uint64_t{0} << lowest) : 0;
        for (std::uint64_t left = above; left != 0; left &= left - 1) {
            const auto c = static_cast<std::size_t>(std::countr_zero(left));
            shared.counts[c].fetch_add(counts[c], std::memory_order_relaxed);
        }
        clear();
        if (above == 0) return;
        std::uint64_t at_least = 0;
        for (std::size_t c = SIZE_CLASSES; c-- > lowest;) {
            at_least += shared.counts[c].load(std::memory_order_relaxed);
            if (at_least >= cap) {
                raise_floor(shared.floor, class_floor(c));
                return;
            }
        }
    }
};

// Workers of one scan may each name up to MAX_EXTENSIONS types, mostly the same ones: past this many
// floors, a type goes without one.
constexpr std::size_t MAX_SHARED_FLOORS = 2 * MAX_EXTENSIONS;

struct Type {
    // What every file of the type reads and writes first.
    std::uint64_t pending_size = 0;  // of the listing in progress
    std::uint64_t pending_files = 0;
    std::uint32_t touched = COMMITTED;  // the listing that last added to it
    std::uint32_t floor_index = 0;      // shared->index, read here at the end of a scan
    bool other = false;
    // The shared floor as this collector last read it, when it committed a listing of the type: a
    // floor is only ever raised, so a copy a listing old is still one, and reading the copy spares
    // every file a read of a line that other workers write.
    std::uint64_t floor = 0;
    SharedFloor* shared = nullptr;  // with the scan's other collectors, if any
    TopList top;
    std::uint64_t size = 0;
    std::uint64_t files = 0;
    std::unique_ptr<PendingCounts> pending_counts;  // for `shared`, once a file was counted
    std::string extension;
};

struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};

constexpr std::uint32_t GLOBAL_LIST = 0xFFFF'FFFFu;  // in an eviction record: the overall list

// A committed file that the listing in progress pushed out of a list, to put back if it is discarded.
struct Evicted {
    std::uint32_t list = GLOBAL_LIST;
    Entry entry;
    Item item;
};

// The types of the extensions met last, by their bytes as the name spells them (before lower-casing):
// nearly every file's type is found here without lower-casing or hashing its extension as a string.
// An extension of up to 7 bytes is one number, its length in the top byte; 0 is no entry.
constexpr std::size_t RAW_TYPE_SLOTS = 1024;
constexpr std::size_t RAW_MAX = 7;
struct RawType {
    std::uint64_t key = 0;
    std::uint32_t id = 0;
};
// A name's extension as the name spells it, and its key when it has at most RAW_MAX bytes (else 0).
constexpr std::uint64_t NO_EXTENSION_KEY = std::uint64_t{1} << 56;  // an empty extension's key
struct RawExtension {
    std::string_view text;
    std::uint64_t key = 0;
};
RawExtension raw_extension(std::string_view name) noexcept {
    // The last dot is nearly always among the last 8 bytes: they are looked at as one word, the
    // first byte lowest, and each byte that is a dot is told by the exact zero-byte test.
    const std::size_t n = name.size();
    const std::size_t base = n >= 8 ? n - 8 : 0;
    std::uint64_t word = 0;  // past a short name's end, zero bytes: never dots
    if (n >= 8)
        std::memcpy(&word, name.data() + base, 8);
    else
        for (std::size_t i = 0; i < n; ++i)
            word |= std::uint64_t{static_cast<unsigned char>(name[i])} << (8 * i);
    constexpr std::uint64_t DOTS = 0x2E2E'2E2E'2E2E'2E2Eull, LOW7 = 0x7F7F'7F7F'7F7F'7F7Full;
    const std::uint64_t x = word ^ DOTS;
    const std::uint64_t dots = ~(((x & LOW7) + LOW7) | x | LOW7);  // the high bit of each dot byte
    std::size_t dot;
    if (dots != 0) {
        dot = base + static_cast<std::size_t>(63 - std::countl_zero(dots)) / 8;
    } else {
        dot = name.substr(0, base).rfind('.');
        if (dot == std::string_view::npos) return {{}, NO_EXTENSION_KEY};
    }
    if (dot == 0) return {{}, NO_EXTENSION_KEY};  // a name that starts with its only dot
    const std::string_view text = name.substr(dot + 1);
    if (text.size() > RAW_MAX) return {text, 0};
    // The bytes after the dot are the top ones of the word (zero bytes above a short name's end).
    const std::size_t shift = 8 * (dot - base + 1);
    const std::uint64_t bytes = shift >= 64 ? 0 : word >> shift;
    return {text, bytes | (std::uint64_t{text.size() + 1} << 56)};
}
std::size_t raw_slot(std::uint64_t key) noexcept {
    return static_cast<std::size_t>((key * 0x9E37'79B9'7F4A'7C15ull) >> 54);  // 10 bits: RAW_TYPE_SLOTS
}
static_assert(RAW_TYPE_SLOTS == std::size_t{1} << 10);

}  // namespace

struct SharedFloors::Table {
    // A type's floor, found by its extension in an open-addressed table that workers fill at once
    // without a lock: every worker looks up each type it meets, all of them at the start of a scan.
    struct Named {
        SharedFloor floor;
        std::string extension;
    };
    static constexpr std::size_t SLOTS = 2 * MAX_SHARED_FLOORS;  // a power of two, at most half full

    SharedFloor largest;
    SharedFloor other;  // the sum of the types past MAX_EXTENSIONS
    std::unique_ptr<std::atomic<Named*>[]> slots { new std::atomic<Named*>[SLOTS] {} };
    std::atomic<std::size_t> named{0};

    ~Table() {
        for (std::size_t i = 0; i < SLOTS; ++i) delete slots[i].load(std::memory_order_relaxed);
    }

    // The floor of the type a collector names by `extension`, at an address that stays; null once
    // the table is full or memory ran out, when the type goes without one.
    SharedFloor* of_type(std::string_view extension) noexcept {
        static_assert((SLOTS & (SLOTS - 1)) == 0);
        std::unique_ptr<Named> made;
        for (std::size_t i = std::hash<std::string_view>{}(extension);; ++i) {
            std::atomic<Named*>& slot = slots[i & (SLOTS - 1)];
            Named* held = slot.load(std::memory_order_acquire);
            if (held == nullptr) {
                if (!made) {
                    const std::size_t index = named.fetch_add(1, std::memory_order_relaxed);
                    if (index >= MAX_SHARED_FLOORS) return nullptr;
                    try {
                        made = std::make_unique<Named>();
                        made->floor.index = static_cast<std::uint32_t>(index);
                        made->extension = std::string(extension);
                    } catch (...) {
                        return nullptr;  // out of memory: the type is collected without a shared floor
                    }
                }
                if (slot.compare_exchange_strong(held, made.get(), std::memory_order_acq_rel,
                                                 std::memory_order_acquire))
                    return &made.release()->floor;
                // Another worker took the slot first: `held` is what it put there.
            }
            if (held->extension == extension) return &held->floor;  // `made`, if any, is not needed
        }
    }
};

SharedFloors::SharedFloors() : table_(std::make_unique<Table>()) {}
SharedFloors::~SharedFloors() = default;

struct FileCollector::State {
    std::vector<Type> types;
    std::unordered_map<std::string, std::uint32_t, StringHash, std::equal_to<>> index;
    std::optional<std::uint32_t> other;  // the "other extensions" type, once needed
    TopList largest;
    std::vector<RawType> raw_types;         // RAW_TYPE_SLOTS once a file was added
    SharedFloors::Table* floors = nullptr;  // see share_floors
    PendingCounts largest_pending;          // for the floors' largest
    std::uint64_t largest_floor = 0;        // the floors' largest as read when the listing began

    // The listing in progress.
    std::uint32_t listing = COMMITTED;  // its stamp; COMMITTED between listings
    std::uint32_t next_listing = 1;
    NodeId folder = 0;
    std::uint64_t tie = 0;
    std::vector<std::uint32_t> touched;
    std::size_t types_before = 0;
    bool other_before = false;
    std::vector<Evicted> evicted;
    std::string ext;  // scratch
    // Collections merged in and not yet taken apart: finish() takes the best of all lists at once,
    // and anything else merges them in first (merge_parts).
    std::vector<std::unique_ptr<State>> parts;

    std::uint32_t target_of(const Type& from) {
        if (!from.other) return type_for(from.extension);
        return other_type();
    }
    std::uint32_t other_type() {
        if (!other) {
            other = static_cast<std::uint32_t>(types.size());
            Type& t = types.emplace_back();
            t.other = true;
            if (floors != nullptr) {
                t.shared = &floors->other;
                t.floor = t.shared->floor.load(std::memory_order_relaxed);
            }
        }
        return *other;
    }
    void merge_part(State& o) {
        for (Type& from : o.types) {
            Type& t = types[target_of(from)];
            t.size = sat_add(t.size, from.size);
            t.files = sat_add(t.files, from.files);
            t.top.take(MAX_TYPE_FILES, std::move(from.top));
        }
        largest.take(MAX_LARGEST_FILES, std::move(o.largest));
    }
    std::size_t bytes() const noexcept;  // beside the state itself, with the parts'
    void merge_parts() {
        for (std::unique_ptr<State>& o : parts) merge_part(*o);
        parts.clear();
    }

    std::uint32_t type_for(std::string_view extension) {
        if (const auto it = index.find(extension); it != index.end()) return it->second;
        if (types.size() - (other ? 1 : 0) >= MAX_EXTENSIONS) return other_type();
        const auto id = static_cast<std::uint32_t>(types.size());
        Type& t = types.emplace_back();
        t.extension = std::string(extension);
        index.emplace(t.extension, id);
        if (floors != nullptr) t.shared = floors->of_type(t.extension);
        if (t.shared != nullptr) {
            t.floor = t.shared->floor.load(std::memory_order_relaxed);
            t.floor_index = t.shared->index;
        }
        return id;
    }

    // The type of a file by the text after its name's last dot, as the name spells it.
    std::uint32_t type_of_raw(std::string_view raw) {
        // Lower-cased into the scratch buffer: ASCII in place, the rest by the full table.
        ext.clear();
        bool ascii = true;
        for (char c : raw) {
            if (static_cast<unsigned char>(c) >= 0x80) {
                ascii = false;
                break;
            }
            ext.push_back(lower_ascii(c));
        }
        if (!ascii) {
            ext.clear();
            append_lower_full(ext, raw);
        }
        return type_for(ext);
    }

    std::uint32_t type_of_name(std::string_view name) { return type_of_extension(raw_extension(name)); }
    std::uint32_t type_of_extension(const RawExtension& raw) {
        if (raw.key == 0) return type_of_raw(raw.text);
        if (raw_types.empty()) raw_types.resize(RAW_TYPE_SLOTS);
        RawType& r = raw_types[raw_slot(raw.key)];
        if (r.key != raw.key) r = RawType{raw.key, type_of_raw(raw.text)};
        return r.id;
    }

    // Where a file of the type `id` and some size stands against the lists, counted in the type's
    // totals and for the shared floors.
    struct Tally {
        std::uint32_t id;
        Against vs_largest, vs_type;  // against the last of the largest files, of the type's
        bool may_enter() const noexcept { return vs_largest != Against::Below || vs_type != Against::Below; }
    };
    Tally tally(std::uint32_t id, std::uint64_t size) {
        Type& t = types[id];
        t.pending_size = sat_add(t.pending_size, size);
        t.pending_files = sat_add(t.pending_files, 1);
        if (t.touched != listing) {
            t.touched = listing;
            touched.push_back(id);
        }
        // Most files are decided by their size alone, against the smallest of each full list.
        // A floor shared with the other workers rises long before this one's own list is full. A
        // file at or above it is counted for it, whether or not this collector's list takes it.
        const bool below_largest = size < largest_floor;
        const bool below_type = size < t.floor;
        if (floors != nullptr) {
            if (!below_largest) largest_pending.add(size);
            if (!below_type && t.shared != nullptr) {
                if (!t.pending_counts) t.pending_counts = std::make_unique<PendingCounts>();
                t.pending_counts->add(size);
            }
        }
        return {id, below_largest ? Against::Below : largest.against(MAX_LARGEST_FILES, size),
                below_type ? Against::Below : t.top.against(MAX_TYPE_FILES, size)};
    }
    // The file, named by its text and own units, into the lists whose end it passes.
    void offer(const Tally& at, std::string_view name, PlatformPathView units, std::uint64_t size,
               std::int64_t modified) {
        Type& t = types[at.id];
        const Entry e{size, file_tie_order(name, units), tie, 0, listing};
        const bool in_largest = at.vs_largest == Against::Above ||
                                (at.vs_largest == Against::Tied && largest.beats_last(e, name, units));
        const bool in_type =
            at.vs_type == Against::Above || (at.vs_type == Against::Tied && t.top.beats_last(e, name, units));
        if (!in_largest && !in_type) return;
        Item item{modified, folder, FolderName(name, units)};
        if (in_largest && in_type) {
            put(t.top, MAX_TYPE_FILES, at.id, e, Item(item));
            put(largest, MAX_LARGEST_FILES, GLOBAL_LIST, e, std::move(item));
        } else if (in_type) {
            put(t.top, MAX_TYPE_FILES, at.id, e, std::move(item));
        } else {
            put(largest, MAX_LARGEST_FILES, GLOBAL_LIST, e, std::move(item));
        }
    }

    void put(TopList& list, std::size_t cap, std::uint32_t list_id, Entry e, Item&& item) {
        if (listing != COMMITTED && list.heap.size() >= cap && list.heap.front().listing != listing) {
            const Entry& out = list.heap.front();
            evicted.push_back(Evicted{list_id, out, std::move(list.slots[out.slot])});
        }
        list.put(cap, e, std::move(item));
    }
};

FileCollector::FileCollector() : state_(std::make_unique<State>()) {}
FileCollector::~FileCollector() = default;
FileCollector::FileCollector(FileCollector&&) noexcept = default;
FileCollector& FileCollector::operator=(FileCollector&&) noexcept = default;

void FileCollector::share_floors(SharedFloors& floors) {
    state_->floors = floors.table_.get();
}

void FileCollector::begin_listing(NodeId folder, std::uint64_t tie_key) {
    State& s = *state_;
    if (!s.parts.empty()) s.merge_parts();
    if (s.listing != COMMITTED) discard_listing();
    s.listing = s.next_listing++;
    if (s.next_listing == COMMITTED) s.next_listing = 1;
    s.folder = folder;
    s.tie = tie_key;
    s.types_before = s.types.size();
    s.other_before = s.other.has_value();
    if (s.floors != nullptr) s.largest_floor = s.floors->largest.floor.load(std::memory_order_relaxed);
}

void FileCollector::add(std::string_view name, PlatformPathView units, std::uint64_t size,
                        std::int64_t modified) {
    State& s = *state_;
    const State::Tally tally = s.tally(s.type_of_name(name), size);
    if (tally.may_enter()) s.offer(tally, name, units, size, modified);
}

#ifndef _WIN32
void FileCollector::add_bytes(std::string_view raw, std::uint64_t size, std::int64_t modified) {
    State& s = *state_;
    // Ill-formed bytes never include a dot or any other ASCII byte, so an ASCII extension is the
    // same before and after the name is made well-formed, and the name waits until a list needs it.
    const RawExtension extension = raw_extension(raw);
    if (std::any_of(extension.text.begin(), extension.text.end(),
                    [](char c) { return static_cast<unsigned char>(c) >= 0x80; }) &&
        !is_well_formed_utf8(raw)) {
        add(sanitize_utf8(raw), raw, size, modified);
        return;
    }
    const State::Tally tally = s.tally(s.type_of_extension(extension), size);
    if (!tally.may_enter()) return;
    if (is_well_formed_utf8(raw))
        s.offer(tally, raw, {}, size, modified);
    else
        s.offer(tally, sanitize_utf8(raw), raw, size, modified);
}
#endif

void FileCollector::commit_listing() {
    State& s = *state_;
    // Every file of a full list is committed now, and no committed file ever leaves but for a
    // better one: no file smaller than its last can be among the scan's largest, or its type's.
    // (A type this collector names may end up summed under "other extensions" in the merge; its
    // files are then there too, so the floor still holds for that list.)
    for (const std::uint32_t id : s.touched) {
        Type& t = s.types[id];
        t.size = sat_add(t.size, t.pending_size);
        t.files = sat_add(t.files, t.pending_files);
        t.pending_size = t.pending_files = 0;
        if (t.shared == nullptr) continue;
        if (t.top.heap.size() >= MAX_TYPE_FILES) raise_floor(t.shared->floor, t.top.heap.front().size);
        if (t.pending_counts) t.pending_counts->commit(*t.shared, MAX_TYPE_FILES);
        t.floor = t.shared->floor.load(std::memory_order_relaxed);
    }
    s.touched.clear();
    s.evicted.clear();
    s.listing = COMMITTED;
    if (s.floors != nullptr) {
        if (s.largest.heap.size() >= MAX_LARGEST_FILES)
            raise_floor(s.floors->largest.floor, s.largest.heap.front().size);
        s.largest_pending.commit(s.floors->largest, MAX_LARGEST_FILES);
        s.largest_floor = s.floors->largest.floor.load(std::memory_order_relaxed);
    }
}

void FileCollector::discard_listing() {
    State& s = *state_;
    if (s.listing == COMMITTED) return;
    const std::uint32_t listing = s.listing;
    const auto pending = [listing](const Entry& e) { return e.listing == listing; };
    s.largest.drop_if(pending);
    s.largest_pending.clear();
    for (const std::uint32_t id : s.touched) {
        Type& t = s.types[id];
        t.pending_size = t.pending_files = 0;
        t.top.drop_if(pending);
        if (t.pending_counts) t.pending_counts->clear();
    }
    s.listing = COMMITTED;  // so that putting back records nothing
    for (Evicted& e : s.evicted) {
        TopList& list = e.list == GLOBAL_LIST ? s.largest : s.types[e.list].top;
        list.put_back(e.entry, std::move(e.item));
    }
    s.largest.reheap();
    for (const std::uint32_t id : s.touched) s.types[id].top.reheap();
    // Types the listing met first leave with it, and with them what the raw extensions found.
    if (s.types.size() > s.types_before) std::fill(s.raw_types.begin(), s.raw_types.end(), RawType{});
    while (s.types.size() > s.types_before) {
        if (!s.types.back().other) s.index.erase(s.types.back().extension);
        s.types.pop_back();
    }
    if (!s.other_before) s.other.reset();
    s.touched.clear();
    s.evicted.clear();
}

void FileCollector::remap_folders(const std::function<std::optional<NodeId>(NodeId)>& to) {
    State& s = *state_;
    s.merge_parts();
    const auto remap = [&](TopList& list) {
        list.drop_if([&](const Entry& e) {
            Item& i = list.slots[e.slot];
            const std::optional<NodeId> id = to(i.folder);
            if (id) i.folder = *id;
            return !id;
        });
        list.reheap();
    };
    remap(s.largest);
    for (Type& t : s.types) remap(t.top);
}

void FileCollector::merge(FileCollector&& other) {
    if (other.state_->listing != COMMITTED) other.discard_listing();
    if (state_->listing != COMMITTED) discard_listing();
    // Taken apart in finish(), where the best of every list is taken at once: the merge of a scan's
    // workers costs a move of their states until then.
    std::vector<std::unique_ptr<State>> theirs = std::move(other.state_->parts);
    state_->parts.reserve(state_->parts.size() + 1 + theirs.size());
    state_->parts.push_back(std::move(other.state_));
    for (std::unique_ptr<State>& p : theirs) state_->parts.push_back(std::move(p));
    other = FileCollector();
}

void FileCollector::order_lists() {
    State& s = *state_;
    if (s.listing != COMMITTED) discard_listing();
    s.largest.put_in_order();
    for (Type& t : s.types) t.top.put_in_order();
}

struct FileFinish::Plan {
    std::unique_ptr<FileCollector::State> merged;
    std::vector<TopList*> largest;  // every list feeding the largest files
    // Every list feeding each type: those of the type `id` from feeds[feed_at[id]] on.
    std::vector<TopList*> feeds;
    std::vector<std::size_t> feed_at;  // one more than the types
    std::vector<LargeFile> largest_out;
    std::vector<std::optional<TypeStats>> types_out;  // by id
    std::atomic<bool> largest_taken{false};
    std::atomic<std::size_t> next_type{0};
    std::atomic<std::size_t> next_release{0};
    std::atomic<bool> failed{false};
};

FileFinish::FileFinish(FileCollector&& merged) : plan_(std::make_unique<Plan>()) {
    if (merged.state_->listing != COMMITTED) merged.discard_listing();
    Plan& p = *plan_;
    p.merged = std::move(merged.state_);
    merged = FileCollector();
    FileCollector::State& s = *p.merged;
    // The collectors of a scan share one floor per extension: a part's type is found by its
    // floor's index, and only the first of each extension is looked up by name.
    constexpr std::uint32_t NONE = 0xFFFF'FFFFu;
    std::vector<std::uint32_t> by_floor(s.floors != nullptr ? MAX_SHARED_FLOORS : 0, NONE);
    for (std::size_t id = 0; id < s.types.size(); ++id)
        if (s.types[id].shared != nullptr && !by_floor.empty() && !s.types[id].other)
            by_floor[s.types[id].floor_index] = static_cast<std::uint32_t>(id);
    s.floors = nullptr;  // nothing more is added: the types made here need none
    const auto target_of = [&](const Type& from) {
        if (from.other || from.shared == nullptr || by_floor.empty()) return s.target_of(from);
        std::uint32_t& id = by_floor[from.floor_index];
        if (id == NONE) id = s.target_of(from);
        return id;
    };
    // Every list that feeds each of the types, in the order merges would take them.
    std::vector<std::pair<std::uint32_t, TopList*>> fed;  // a type's id, a list of a part
    p.largest.push_back(&s.largest);
    for (std::unique_ptr<FileCollector::State>& o : s.parts) {
        for (Type& from : o->types) {
            const std::uint32_t id = target_of(from);
            Type& t = s.types[id];
            t.size = sat_add(t.size, from.size);
            t.files = sat_add(t.files, from.files);
            fed.emplace_back(id, &from.top);
        }
        p.largest.push_back(&o->largest);
    }
    // Laid out type by type, the merged collector's own list first.
    p.feed_at.assign(s.types.size() + 1, 0);
    for (std::size_t id = 0; id < s.types.size(); ++id) p.feed_at[id + 1] = 1;
    for (const auto& f : fed) ++p.feed_at[f.first + 1];
    for (std::size_t id = 0; id < s.types.size(); ++id) p.feed_at[id + 1] += p.feed_at[id];
    p.feeds.resize(p.feed_at.back());
    std::vector<std::size_t> next(p.feed_at.begin(), p.feed_at.end() - 1);
    for (std::size_t id = 0; id < s.types.size(); ++id) p.feeds[next[id]++] = &s.types[id].top;
    for (const auto& [id, list] : fed) p.feeds[next[id]++] = list;
    p.types_out.resize(s.types.size());
}

FileFinish::~FileFinish() = default;

void FileFinish::run() noexcept {
    Plan& p = *plan_;
    constexpr std::size_t CHUNK = 16;
    const std::size_t types = p.types_out.size();
    try {
        // The largest files, the longest job, first, by the first thread to come; the types in
        // chunks by every thread. Each list feeds one job only: no two threads touch the same one.
        if (!p.largest_taken.exchange(true, std::memory_order_relaxed))
            p.largest_out = best_of(MAX_LARGEST_FILES, p.largest);
        for (;;) {
            const std::size_t first = p.next_type.fetch_add(CHUNK, std::memory_order_relaxed);
            if (first >= types) return;
            for (std::size_t id = first; id < std::min(types, first + CHUNK); ++id) {
                Type& t = p.merged->types[id];
                if (t.files == 0) continue;
                TypeStats& out = p.types_out[id].emplace();
                out.other_extensions = t.other;
                out.category = t.other ? FileCategory::Other : category_of(t.extension);
                out.extension = std::move(t.extension);
                out.size = t.size;
                out.files = t.files;
                out.largest = best_of(MAX_TYPE_FILES, std::span(p.feeds).subspan(
                                                          p.feed_at[id], p.feed_at[id + 1] - p.feed_at[id]));
            }
        }
    } catch (...) {
        p.failed = true;  // out of memory: take() reports it
    }
}

FileStats FileFinish::take() {
    Plan& p = *plan_;
    if (p.failed) throw std::bad_alloc();
    FileStats stats;
    stats.largest = std::move(p.largest_out);
    stats.types.reserve(p.types_out.size());
    for (std::optional<TypeStats>& t : p.types_out)
        if (t) stats.types.push_back(std::move(*t));
    std::sort(stats.types.begin(), stats.types.end(), [](const TypeStats& a, const TypeStats& b) {
        if (a.size != b.size) return a.size > b.size;
        if (a.files != b.files) return a.files > b.files;
        if (a.other_extensions != b.other_extensions) return b.other_extensions;
        return a.extension < b.extension;
    });
    return stats;
}

bool FileFinish::release_one() noexcept {
    Plan& p = *plan_;
    std::vector<std::unique_ptr<FileCollector::State>>& parts = p.merged->parts;
    const std::size_t i = p.next_release.fetch_add(1, std::memory_order_relaxed);
    if (i >= parts.size()) return false;
    parts[i].reset();
    return true;
}

FileStats FileCollector::finish() && {
    FileFinish f(std::move(*this));
    f.run();
    return f.take();
}

std::size_t FileCollector::memory_bytes() const noexcept {
    return state_->bytes();
}

std::size_t FileCollector::State::bytes() const noexcept {
    const State& s = *this;
    std::size_t n = s.largest.memory_bytes() + s.types.capacity() * sizeof(Type) +
                    s.index.size() * (sizeof(std::string) + 4 + 2 * sizeof(void*)) +
                    s.index.bucket_count() * sizeof(void*) + s.evicted.capacity() * sizeof(Evicted) +
                    s.touched.capacity() * 4 + s.raw_types.capacity() * sizeof(RawType);
    for (const Type& t : s.types)
        n += t.top.memory_bytes() + t.extension.capacity() + (t.pending_counts ? sizeof(PendingCounts) : 0);
    n += s.parts.capacity() * sizeof(s.parts[0]);
    for (const std::unique_ptr<State>& o : s.parts) n += sizeof(State) + o->bytes();
    return n;
}

}  // namespace vesk
