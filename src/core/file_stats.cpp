#include "core/file_stats.h"

#include <algorithm>
#include <cstring>

#include "core/saturating.h"
#include "core/scan_tree.h"

namespace vesk {
namespace {

bool is_the_file(const LargeFile& f, NodeId folder, std::string_view name, std::uint64_t size) {
    return f.folder == folder && f.size == size && f.name.text() == name;
}

// Whether `id` is `top` or lies below it, by the tree's sound parent links.
bool inside(const ScanTree& tree, NodeId id, NodeId top) {
    for (std::optional<NodeId> at = id; at; at = parent_of(tree, *at))
        if (*at == top) return true;
    return false;
}

}  // namespace

void remove_file_from_stats(FileStats& stats, NodeId folder, std::string_view name, std::uint64_t size) {
    const auto it = std::find_if(stats.largest.begin(), stats.largest.end(),
                                 [&](const LargeFile& f) { return is_the_file(f, folder, name, size); });
    if (it != stats.largest.end()) stats.largest.erase(it);

    const std::string extension = extension_of(name);
    TypeStats* type = nullptr;
    TypeStats* other = nullptr;
    for (TypeStats& t : stats.types) {
        if (t.other_extensions)
            other = &t;
        else if (t.extension == extension)
            type = &t;
    }
    // A type not named was summed under "other extensions", or (past a merge) in both: the one that
    // lists the file is the one that counted it; else the named one.
    if (type == nullptr || (other != nullptr && std::any_of(other->largest.begin(), other->largest.end(),
                                                            [&](const LargeFile& f) {
                                                                return is_the_file(f, folder, name, size);
                                                            })))
        type = other != nullptr ? other : type;
    if (type == nullptr || type->files == 0 || type->size < size) {
        stats.type_totals_current = false;
        return;
    }
    type->size -= size;
    type->files -= 1;
    const auto in_type = std::find_if(type->largest.begin(), type->largest.end(),
                                      [&](const LargeFile& f) { return is_the_file(f, folder, name, size); });
    if (in_type != type->largest.end()) type->largest.erase(in_type);
    if (type->files == 0) {
        const auto gone = type - stats.types.data();
        stats.types.erase(stats.types.begin() + gone);
    } else {
        std::stable_sort(stats.types.begin(), stats.types.end(),
                         [](const TypeStats& a, const TypeStats& b) { return a.size > b.size; });
    }
}

void remove_folder_from_stats(FileStats& stats, const ScanTree& tree, NodeId folder) {
    const auto within = [&](const LargeFile& f) { return inside(tree, f.folder, folder); };
    std::erase_if(stats.largest, within);
    for (TypeStats& t : stats.types) std::erase_if(t.largest, within);
    const Node* n = tree.node(folder);
    if (n == nullptr) return;
    // Its own files, and every folder below it, whose files have gone with it uncounted by type.
    bool held_files = n->file_count > 0 || n->size > 0;
    for (NodeId id = folder + 1; !held_files && id < tree.nodes.size(); ++id)
        if (tree.nodes[id].file_count > 0 && inside(tree, id, folder)) held_files = true;
    if (held_files) stats.type_totals_current = false;
}

namespace {

// A hash of bytes, eight at a time, the same on every run and thread of one build: it orders ties,
// so it needs to be spread and cheap, not hard to collide.
std::uint64_t mix(std::uint64_t h, std::uint64_t word) noexcept {
    h = (h ^ word) * 0x9E37'79B9'7F4A'7C15ull;
    return h ^ (h >> 32);
}
std::uint64_t mix_bytes(std::uint64_t h, const void* data, std::size_t size) noexcept {
    const auto* p = static_cast<const unsigned char*>(data);
    h = mix(h, size);
    for (; size >= 8; p += 8, size -= 8) {
        std::uint64_t word;
        std::memcpy(&word, p, 8);
        h = mix(h, word);
    }
    // The last 1 to 7 bytes, read in at most two loads that may overlap (the size is mixed in).
    std::uint64_t tail = 0;
    if (size >= 4) {
        std::uint32_t lo, hi;
        std::memcpy(&lo, p, 4);
        std::memcpy(&hi, p + size - 4, 4);
        tail = lo | std::uint64_t{hi} << 32;
    } else if (size > 0) {
        tail = p[0] | std::uint64_t{p[size / 2]} << 8 | std::uint64_t{p[size - 1]} << 16;
    }
    return mix(h, tail);
}
std::uint64_t finish(std::uint64_t h) noexcept {
    h ^= h >> 29;
    h *= 0xBF58'476D'1CE4'E5B9ull;
    return h ^ (h >> 32);
}

}  // namespace

std::uint64_t folder_tie_key(PlatformPathView folder_path) noexcept {
    return finish(
        mix_bytes(0x243F'6A88'85A3'08D3ull, folder_path.data(), folder_path.size() * sizeof(PathChar)));
}

std::uint64_t sub_folder_tie_key(std::uint64_t parent_key, PlatformPathView name) noexcept {
    return finish(mix_bytes(parent_key, name.data(), name.size() * sizeof(PathChar)));
}

std::uint64_t file_tie_order(std::string_view name, PlatformPathView units) noexcept {
    const std::uint64_t h = mix_bytes(0x1319'8A2E'0370'7344ull, name.data(), name.size());
    return finish(mix_bytes(h, units.data(), units.size() * sizeof(PathChar)));
}

}  // namespace vesk
