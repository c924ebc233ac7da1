#include "core/history/changes.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "core/format.h"

namespace vesk {
namespace {

constexpr char MINUS_SIGN[] = "\u2212";

// A hash of (parent, name units), the key previous folders are found by.
std::uint64_t child_key(std::uint32_t parent, PlatformPathView name) {
    std::uint64_t h = 0xCBF29CE484222325ull ^ (std::uint64_t{parent} * 0x9E3779B97F4A7C15ull);
    for (const PathChar c : name) {
        h ^= static_cast<std::uint64_t>(c);
        h *= 0x100000001B3ull;
    }
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ull;  // the table is indexed by the low bits: mix the high ones in
    return h ^ (h >> 32);
}

std::uint64_t magnitude(std::int64_t v) {
    return v < 0 ? std::uint64_t(0) - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
}

}  // namespace

Baseline match_snapshots(const Snapshot& previous, const Snapshot& current) {
    Baseline b;
    b.scanned_at = previous.scanned_at;
    b.before.resize(current.folders.size());
    if (previous.folders.empty() || current.folders.empty()) return b;

    // Every previous folder but the root by (parent, name), in an open-addressing table at most half
    // full: a lookup is about one memory access, where a sorted array would take twenty.
    struct Slot {
        std::uint64_t key = 0;
        std::uint32_t index = 0;  // 0: empty (the root is never in the table)
    };
    std::size_t capacity = 16;
    while (capacity < 2 * previous.folders.size()) capacity *= 2;
    const std::size_t mask = capacity - 1;
    std::vector<Slot> table(capacity);
    for (std::uint32_t i = 1; i < previous.folders.size(); ++i) {
        const SnapshotFolder& f = previous.folders[i];
        const std::uint64_t key = child_key(f.parent, previous.name(f));
        std::size_t at = static_cast<std::size_t>(key) & mask;
        while (table[at].index != 0) at = (at + 1) & mask;
        table[at] = {key, i};
    }

    // matched[i]: the previous folder that current folder i is; parents come first, so one pass does.
    std::vector<std::optional<std::uint32_t>> matched(current.folders.size());
    matched[0] = 0;
    b.before[0] = previous.folders[0].size;
    for (std::size_t i = 1; i < current.folders.size(); ++i) {
        const SnapshotFolder& f = current.folders[i];
        if (f.parent >= i || !matched[f.parent]) continue;
        const std::uint32_t old_parent = *matched[f.parent];
        const PlatformPathView name = current.name(f);
        const std::uint64_t key = child_key(old_parent, name);
        // Equal keys were inserted in index order, so the first previous folder of a name wins.
        for (std::size_t at = static_cast<std::size_t>(key) & mask; table[at].index != 0; at = (at + 1) & mask) {
            if (table[at].key != key) continue;
            const SnapshotFolder& old = previous.folders[table[at].index];
            if (old.parent == old_parent && previous.name(old) == name) {
                matched[i] = table[at].index;
                b.before[i] = old.size;
                break;
            }
        }
    }
    return b;
}

FolderChange folder_change(std::uint64_t size, std::optional<std::uint64_t> before) {
    constexpr auto most = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    if (!before) return {FolderChange::Kind::New, static_cast<std::int64_t>(std::min(size, most))};
    if (size == *before) return {};
    if (size > *before) return {FolderChange::Kind::Sized, static_cast<std::int64_t>(std::min(size - *before, most))};
    return {FolderChange::Kind::Sized, -static_cast<std::int64_t>(std::min(*before - size, most))};
}

std::string signed_size_text(std::int64_t bytes) {
    if (bytes == 0) return format_size(0);
    return (bytes > 0 ? "+" : MINUS_SIGN) + format_size(magnitude(bytes));
}

std::string change_text(const FolderChange& change) {
    switch (change.kind) {
        case FolderChange::Kind::New:
            return "new";
        case FolderChange::Kind::Sized:
            return change.bytes == 0 ? std::string() : signed_size_text(change.bytes);
        case FolderChange::Kind::Unchanged:
            break;
    }
    return {};
}

std::uint64_t change_sort_key(const FolderChange& change) {
    const std::int64_t v = change.kind == FolderChange::Kind::Unchanged ? 0 : change.bytes;
    return static_cast<std::uint64_t>(v) ^ (std::uint64_t{1} << 63);
}

}  // namespace vesk
