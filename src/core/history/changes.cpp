#include "core/history/changes.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "core/format.h"

namespace vesk {
namespace {

constexpr char MINUS_SIGN[] = "\u2212";

// A hash of (parent, name units), the key previous folders are found by.
std::uint64_t child_key(std::uint64_t parent, PlatformPathView name) {
    std::uint64_t h = 0xCBF29CE484222325ull ^ (parent * 0x9E3779B97F4A7C15ull);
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

constexpr std::uint32_t UNMATCHED = 0xFFFF'FFFFu;

}  // namespace

SnapshotMatcher::SnapshotMatcher(const SnapshotSource& current) : current_(current) {
    const std::uint64_t count = current.folder_count();
    baseline_.before.assign_none(static_cast<std::size_t>(count));
    if (count <= 1) return;
    // Every current folder but the root by (parent, name), in an open-addressing table at most two
    // thirds full, with a byte of each folder's key beside it: a lookup is about one memory access
    // and looks at a folder's name only when that byte matches.
    std::size_t capacity = 16;
    while (capacity < count + count / 2) capacity *= 2;
    mask_ = capacity - 1;
    table_.assign(capacity, 0);
    tags_.resize(static_cast<std::size_t>(count));
    for (std::uint64_t i = 1; i < count; ++i) {
        const std::uint64_t key = child_key(current.parent_of(i), current.name_of(i, scratch_));
        tags_[i] = static_cast<std::uint8_t>(key >> 56);
        std::size_t at = static_cast<std::size_t>(key) & mask_;
        while (table_[at] != 0) at = (at + 1) & mask_;
        table_[at] = static_cast<std::uint32_t>(i);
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
        const std::uint64_t key = child_key(in_current, name);
        const auto tag = static_cast<std::uint8_t>(key >> 56);
        // Equal keys were inserted in index order, so the first current folder of a name is found first.
        for (std::size_t at = static_cast<std::size_t>(key) & mask_; table_[at] != 0; at = (at + 1) & mask_) {
            const std::uint32_t c = table_[at];
            if (tags_[c] == tag && current_.parent_of(c) == in_current &&
                current_.name_of(c, scratch_) == name) {
                found = c;
                break;
            }
        }
        // A folder already matched stays with the first previous folder of its path; this one's
        // folders then have nothing to match either.
        if (found != UNMATCHED && baseline_.before.has(found)) found = UNMATCHED;
        if (found != UNMATCHED) baseline_.before.set(found, size);
    }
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
