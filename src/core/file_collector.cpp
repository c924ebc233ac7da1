#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>
#include <unordered_map>

#include "core/file_stats.h"
#include "core/saturating.h"
#include "core/unicode.h"

namespace vesk {
namespace {

constexpr std::uint32_t COMMITTED = 0;  // the stamp of a file whose listing completed

// A file in a list while the scan runs.
struct Item {
    std::uint64_t size = 0;
    std::uint64_t tie = 0;
    NodeId folder = 0;
    std::int64_t modified = 0;
    std::uint32_t listing = COMMITTED;
    FolderName name;
};

int compare_units(PlatformPathView a, PlatformPathView b) noexcept {
    return a.compare(b);
}

// Whether a file (size, name, units, tie) comes before `b` in a list.
bool comes_before(std::uint64_t size, std::string_view name, PlatformPathView units, std::uint64_t tie,
                  const Item& b) noexcept {
    if (size != b.size) return size > b.size;
    if (const int c = name.compare(b.name.text()); c != 0) return c < 0;
    if (const int c = compare_units(units, b.name.units()); c != 0) return c < 0;
    return tie < b.tie;
}
bool item_before(const Item& a, const Item& b) noexcept {
    return comes_before(a.size, a.name.text(), a.name.units(), a.tie, b);
}

// The best `cap` files met: a heap with the one that would leave first at its front.
struct TopList {
    std::vector<Item> heap;

    bool admits(std::size_t cap, std::uint64_t size, std::string_view name, PlatformPathView units,
                std::uint64_t tie) const noexcept {
        if (heap.size() < cap) return true;
        const Item& last = heap.front();
        if (size != last.size) return size > last.size;  // decided without touching the name
        return comes_before(size, name, units, tie, last);
    }
    // Puts in a file that admits() took; the one it pushes out, if any, is returned.
    std::optional<Item> put(std::size_t cap, Item item) {
        std::optional<Item> out;
        if (heap.size() >= cap) {
            std::pop_heap(heap.begin(), heap.end(), item_before);
            out = std::move(heap.back());
            heap.pop_back();
        }
        heap.push_back(std::move(item));
        std::push_heap(heap.begin(), heap.end(), item_before);
        return out;
    }
    // Takes in every file of `other`, keeping the best `cap` of both: in linear time, since a merge
    // of many workers' lists runs on one thread at the end of a scan.
    void take(std::size_t cap, TopList&& other) {
        if (heap.empty() && other.heap.size() <= cap) {
            heap.swap(other.heap);
        } else {
            heap.reserve(heap.size() + other.heap.size());
            for (Item& i : other.heap) heap.push_back(std::move(i));
            if (heap.size() > cap) {
                std::nth_element(heap.begin(), heap.begin() + static_cast<std::ptrdiff_t>(cap), heap.end(),
                                 item_before);
                heap.erase(heap.begin() + static_cast<std::ptrdiff_t>(cap), heap.end());
            }
        }
        for (Item& i : heap) i.listing = COMMITTED;
        std::make_heap(heap.begin(), heap.end(), item_before);
        std::vector<Item>().swap(other.heap);
    }
    std::vector<LargeFile> sorted() && {
        std::sort(heap.begin(), heap.end(), item_before);
        std::vector<LargeFile> files;
        files.reserve(heap.size());
        for (Item& i : heap) files.push_back(LargeFile{i.folder, std::move(i.name), i.size, i.modified});
        return files;
    }
};

struct Type {
    std::string extension;
    bool other = false;
    std::uint64_t size = 0;
    std::uint64_t files = 0;
    std::uint64_t pending_size = 0;  // of the listing in progress
    std::uint64_t pending_files = 0;
    std::uint32_t touched = COMMITTED;  // the listing that last added to it
    TopList top;
};

struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};

constexpr std::uint32_t GLOBAL_LIST = 0xFFFF'FFFFu;  // in an eviction record: the overall list

}  // namespace

struct FileCollector::State {
    std::vector<Type> types;
    std::unordered_map<std::string, std::uint32_t, StringHash, std::equal_to<>> index;
    std::optional<std::uint32_t> other;  // the "other extensions" type, once needed
    TopList largest;

    // The listing in progress.
    std::uint32_t listing = COMMITTED;  // its stamp; COMMITTED between listings
    std::uint32_t next_listing = 1;
    NodeId folder = 0;
    std::uint64_t tie = 0;
    std::vector<std::uint32_t> touched;
    std::size_t types_before = 0;
    bool other_before = false;
    // Committed files that the listing's own pushed out of a list, to put back if it is discarded.
    std::vector<std::pair<std::uint32_t, Item>> evicted;
    std::string ext;  // scratch

    std::uint32_t type_for(std::string_view extension) {
        if (const auto it = index.find(extension); it != index.end()) return it->second;
        if (types.size() - (other ? 1 : 0) >= MAX_EXTENSIONS) {
            if (!other) {
                other = static_cast<std::uint32_t>(types.size());
                types.emplace_back().other = true;
            }
            return *other;
        }
        const auto id = static_cast<std::uint32_t>(types.size());
        types.emplace_back().extension = std::string(extension);
        index.emplace(types.back().extension, id);
        return id;
    }

    void put(TopList& list, std::size_t cap, std::uint32_t list_id, Item item) {
        std::optional<Item> out = list.put(cap, std::move(item));
        if (out && listing != COMMITTED && out->listing != listing)
            evicted.emplace_back(list_id, std::move(*out));
    }
};

FileCollector::FileCollector() : state_(std::make_unique<State>()) {}
FileCollector::~FileCollector() = default;
FileCollector::FileCollector(FileCollector&&) noexcept = default;
FileCollector& FileCollector::operator=(FileCollector&&) noexcept = default;

void FileCollector::begin_listing(NodeId folder, std::uint64_t tie_key) {
    State& s = *state_;
    if (s.listing != COMMITTED) discard_listing();
    s.listing = s.next_listing++;
    if (s.next_listing == COMMITTED) s.next_listing = 1;
    s.folder = folder;
    s.tie = tie_key;
    s.types_before = s.types.size();
    s.other_before = s.other.has_value();
}

void FileCollector::add(std::string_view name, PlatformPathView units, std::uint64_t size,
                        std::int64_t modified) {
    State& s = *state_;
    // The extension, lower-cased into the scratch buffer: ASCII in place, the rest by the full table.
    s.ext.clear();
    const std::size_t dot = name.rfind('.');
    if (dot != std::string_view::npos && dot != 0) {
        const std::string_view raw = name.substr(dot + 1);
        bool ascii = true;
        for (char c : raw) {
            if (static_cast<unsigned char>(c) >= 0x80) {
                ascii = false;
                break;
            }
            s.ext.push_back(lower_ascii(c));
        }
        if (!ascii) {
            s.ext.clear();
            append_lower_full(s.ext, raw);
        }
    }
    const std::uint32_t id = s.type_for(s.ext);
    Type& t = s.types[id];
    t.pending_size = sat_add(t.pending_size, size);
    t.pending_files = sat_add(t.pending_files, 1);
    if (t.touched != s.listing) {
        t.touched = s.listing;
        s.touched.push_back(id);
    }
    const bool in_largest = s.largest.admits(MAX_LARGEST_FILES, size, name, units, s.tie);
    const bool in_type = t.top.admits(MAX_TYPE_FILES, size, name, units, s.tie);
    if (!in_largest && !in_type) return;
    Item item{size, s.tie, s.folder, modified, s.listing, FolderName(name, units)};
    if (in_largest && in_type) {
        s.put(t.top, MAX_TYPE_FILES, id, item);
        s.put(s.largest, MAX_LARGEST_FILES, GLOBAL_LIST, std::move(item));
    } else if (in_type) {
        s.put(t.top, MAX_TYPE_FILES, id, std::move(item));
    } else {
        s.put(s.largest, MAX_LARGEST_FILES, GLOBAL_LIST, std::move(item));
    }
}

void FileCollector::commit_listing() {
    State& s = *state_;
    for (const std::uint32_t id : s.touched) {
        Type& t = s.types[id];
        t.size = sat_add(t.size, t.pending_size);
        t.files = sat_add(t.files, t.pending_files);
        t.pending_size = t.pending_files = 0;
    }
    s.touched.clear();
    s.evicted.clear();
    s.listing = COMMITTED;
}

void FileCollector::discard_listing() {
    State& s = *state_;
    if (s.listing == COMMITTED) return;
    const std::uint32_t listing = s.listing;
    const auto drop_pending = [listing](TopList& list) {
        std::erase_if(list.heap, [listing](const Item& i) { return i.listing == listing; });
    };
    drop_pending(s.largest);
    for (const std::uint32_t id : s.touched) {
        Type& t = s.types[id];
        t.pending_size = t.pending_files = 0;
        drop_pending(t.top);
    }
    s.listing = COMMITTED;  // so that putting back records nothing
    for (auto& [list, item] : s.evicted) {
        if (list == GLOBAL_LIST)
            s.largest.heap.push_back(std::move(item));
        else
            s.types[list].top.heap.push_back(std::move(item));
    }
    std::make_heap(s.largest.heap.begin(), s.largest.heap.end(), item_before);
    for (const std::uint32_t id : s.touched)
        std::make_heap(s.types[id].top.heap.begin(), s.types[id].top.heap.end(), item_before);
    // Types the listing met first leave with it.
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
    const auto remap = [&](TopList& list) {
        std::erase_if(list.heap, [&](Item& i) {
            const std::optional<NodeId> id = to(i.folder);
            if (id) i.folder = *id;
            return !id;
        });
        std::make_heap(list.heap.begin(), list.heap.end(), item_before);
    };
    remap(s.largest);
    for (Type& t : s.types) remap(t.top);
}

void FileCollector::merge(FileCollector&& other) {
    State& s = *state_;
    State& o = *other.state_;
    if (o.listing != COMMITTED) other.discard_listing();
    if (s.listing != COMMITTED) discard_listing();
    for (Type& from : o.types) {
        std::uint32_t target = 0;
        if (!from.other) {
            target = s.type_for(from.extension);
        } else {
            if (!s.other) {
                s.other = static_cast<std::uint32_t>(s.types.size());
                s.types.emplace_back().other = true;
            }
            target = *s.other;
        }
        Type& t = s.types[target];
        t.size = sat_add(t.size, from.size);
        t.files = sat_add(t.files, from.files);
        t.top.take(MAX_TYPE_FILES, std::move(from.top));
    }
    s.largest.take(MAX_LARGEST_FILES, std::move(o.largest));
    other = FileCollector();
}

FileStats FileCollector::finish() && {
    State& s = *state_;
    if (s.listing != COMMITTED) discard_listing();
    FileStats stats;
    stats.largest = std::move(s.largest).sorted();
    stats.types.reserve(s.types.size());
    for (Type& t : s.types) {
        if (t.files == 0) continue;
        TypeStats out;
        out.other_extensions = t.other;
        out.category = t.other ? FileCategory::Other : category_of(t.extension);
        out.extension = std::move(t.extension);
        out.size = t.size;
        out.files = t.files;
        out.largest = std::move(t.top).sorted();
        stats.types.push_back(std::move(out));
    }
    std::sort(stats.types.begin(), stats.types.end(), [](const TypeStats& a, const TypeStats& b) {
        if (a.size != b.size) return a.size > b.size;
        if (a.files != b.files) return a.files > b.files;
        if (a.other_extensions != b.other_extensions) return b.other_extensions;
        return a.extension < b.extension;
    });
    return stats;
}

std::size_t FileCollector::memory_bytes() const noexcept {
    const State& s = *state_;
    const auto list_bytes = [](const TopList& l) {
        std::size_t n = l.heap.capacity() * sizeof(Item);
        for (const Item& i : l.heap) n += i.name.text().size() + i.name.units().size() * sizeof(PathChar);
        return n;
    };
    std::size_t n = list_bytes(s.largest) + s.types.capacity() * sizeof(Type) +
                    s.index.size() * (sizeof(std::string) + 4 + 2 * sizeof(void*)) +
                    s.index.bucket_count() * sizeof(void*) + s.evicted.capacity() * sizeof(s.evicted[0]) +
                    s.touched.capacity() * 4;
    for (const Type& t : s.types) n += list_bytes(t.top) + t.extension.capacity();
    return n;
}

}  // namespace vesk
