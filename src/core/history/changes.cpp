#include "core/history/changes.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "core/format.h"

namespace vesk {
namespace {

constexpr char MINUS_SIGN[] = "\u2212";

// A hash of a name's units, the key a folder is found by among its parent's children.
std::uint64_t name_key(PlatformPathView name) {
    std::uint64_t h = 0xCBF29CE484222325ull;
    for (const PathChar c : name) {
        h ^= static_cast<std::uint64_t>(c);
        h *= 0x100000001B3ull;
    }
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ull;  // the slot comes from the low bits, the tag from the top byte
    return h ^ (h >> 32);
}

// The slot of a key in a region of `size` slots, without a division.
std::uint64_t slot_in(std::uint64_t key, std::uint64_t size) {
    return ((key & 0xFFFF'FFFFull) * size) >> 32;
}

std::uint64_t magnitude(std::int64_t v) {
    return v < 0 ? std::uint64_t(0) - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
}

constexpr std::uint32_t UNMATCHED = 0xFFFF'FFFFu;

}  // namespace

SnapshotMatcher::SnapshotMatcher(const SnapshotSource& current) : current_(current) {
    const std::uint64_t count = current.folder_count();
    baseline_.before.assign_none(static_cast<std::size_t>(count));
    if (count <= 1) return;
    // Every current folder but the root in an open-addressing region of its parent, each region a
    // half larger than the parent's children, the regions in the order of their parents, and a byte
    // of each folder's key beside it. The folders of a parent and the parents of neighbouring ids
    // lie close together, in both trees, so the lookups of one parent's children hit memory that
    // the lookups before brought in; a lookup looks at a name only when that byte matches.
    region_at_.assign(static_cast<std::size_t>(count) + 1, 0);
    for (std::uint64_t i = 1; i < count; ++i) ++region_at_[current.parent_of(i)];
    std::uint64_t slots = 0;
    for (std::uint64_t p = 0; p < count; ++p) {
        const std::uint64_t children = region_at_[p];
        region_at_[p] = static_cast<std::uint32_t>(slots);
        slots += children == 0 ? 0 : children + children / 2 + 1;
        if (slots > 0xFFFF'FFFFull) throw std::length_error("too many folders to compare");
    }
    region_at_[count] = static_cast<std::uint32_t>(slots);
    table_.assign(static_cast<std::size_t>(slots), 0);
    tags_.resize(static_cast<std::size_t>(count));
    left_out_.assign(static_cast<std::size_t>(count), false);
    // The slots of the folders a few ahead are fetched while these are placed: the regions of a wide
    // folder are larger than the processor's caches, and one miss at a time would be the whole cost.
    constexpr std::uint64_t AHEAD = 16;
    struct Ahead {
        std::uint64_t key = 0;
        std::uint64_t parent = 0;
    } ahead[AHEAD];
    for (std::uint64_t j = 1; j < count + AHEAD; ++j) {
        // Folder j − AHEAD is placed before folder j takes its place in the ring.
        if (j > AHEAD) {
            const std::uint64_t i = j - AHEAD;
            const auto [key, parent] = ahead[i % AHEAD];
            const auto tag = static_cast<std::uint8_t>(key >> 56);
            tags_[i] = tag;
            const std::uint64_t base = region_at_[parent], slots = region_at_[parent + 1] - base;
            // A second folder of one name under one parent is never found first: it is left out, so a
            // region never holds a run of equal names (a hostile volume can list many).
            for (std::uint64_t at = slot_in(key, slots);; at = at + 1 == slots ? 0 : at + 1) {
                std::uint32_t& slot = table_[base + at];
                if (slot == 0) {
                    slot = static_cast<std::uint32_t>(i);
                    break;
                }
                if (tags_[slot] == tag &&
                    current.name_of(slot, other_scratch_) == current.name_of(i, scratch_)) {
                    left_out_[i] = true;
                    break;
                }
            }
        }
        if (j < count) {
            const std::uint64_t parent = current.parent_of(j);
            const std::uint64_t key = name_key(current.name_of(j, scratch_));
            ahead[j % AHEAD] = {key, parent};
            const std::uint64_t base = region_at_[parent];
            __builtin_prefetch(&table_[base + slot_in(key, region_at_[parent + 1] - base)], 1);
        }
    }
    matched_.reserve(static_cast<std::size_t>(count));
}

void SnapshotMatcher::add(std::uint64_t index, std::uint64_t parent, PlatformPathView name,
                          std::uint64_t size) {
    if (index != matched_.size()) return;  // out of turn: nothing can be said of it
    if (index == 0) {
        matched_.push_back(0);
        if (baseline_.before.size() > 0) baseline_.before.set(0, size);
        return;
    }
    std::uint32_t found = UNMATCHED;
    if (parent < index && matched_[parent] != UNMATCHED && !table_.empty()) {
        const std::uint32_t in_current = matched_[parent];
        // Both trees list a folder's sub-folders one after another, mostly in the same order: the
        // folder after the last one matched is tried first, which needs no lookup.
        if (const std::uint64_t next = std::uint64_t{matched_.back()} + 1;
            matched_.back() != UNMATCHED && next < tags_.size() && !left_out_[next] &&
            current_.parent_of(next) == in_current && current_.name_of(next, scratch_) == name)
            found = static_cast<std::uint32_t>(next);
    }
    if (found == UNMATCHED && parent < index && matched_[parent] != UNMATCHED && !table_.empty()) {
        const std::uint32_t in_current = matched_[parent];
        const std::uint64_t key = name_key(name);
        const auto tag = static_cast<std::uint8_t>(key >> 56);
        const std::uint64_t base = region_at_[in_current], slots = region_at_[in_current + 1] - base;
        for (std::uint64_t at = slots == 0 ? 0 : slot_in(key, slots); slots != 0 && table_[base + at] != 0;
             at = at + 1 == slots ? 0 : at + 1) {
            const std::uint32_t c = table_[base + at];
            if (tags_[c] == tag && current_.name_of(c, scratch_) == name) {
                found = c;
                break;
            }
        }
    }
    // A folder already matched stays with the first previous folder of its path; this one's folders
    // then have nothing to match either.
    if (found != UNMATCHED && baseline_.before.has(found)) found = UNMATCHED;
    if (found != UNMATCHED) baseline_.before.set(found, size);
    matched_.push_back(found);
}

Baseline SnapshotMatcher::take(std::int64_t previous_scanned_at) {
    baseline_.scanned_at = previous_scanned_at;
    return std::move(baseline_);
}

Baseline match_snapshots(const Snapshot& previous, const SnapshotSource& current) {
    SnapshotMatcher m(current);
    for (std::size_t i = 0; i < previous.folders.size(); ++i) {
        const SnapshotFolder& f = previous.folders[i];
        m.add(i, f.parent, previous.name(f), f.size);
    }
    return m.take(previous.scanned_at_utc);
}

FolderChange folder_change(std::uint64_t size, std::optional<std::uint64_t> before) {
    constexpr auto most = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    if (!before) return {FolderChange::Kind::New, static_cast<std::int64_t>(std::min(size, most))};
    if (size == *before) return {};
    if (size > *before)
        return {FolderChange::Kind::Sized, static_cast<std::int64_t>(std::min(size - *before, most))};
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
