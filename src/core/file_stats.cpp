#include "core/file_stats.h"

#include <algorithm>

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

std::uint64_t folder_tie_key(PlatformPathView folder_path) noexcept {
    // FNV-1a over the units' bytes, the same on every run and thread.
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (const auto unit : folder_path) {
        auto u = static_cast<std::uint32_t>(unit);
        for (std::size_t b = 0; b < sizeof unit; ++b, u >>= 8) {
            h ^= u & 0xFF;
            h *= 0x100000001b3ull;
        }
    }
    return h;
}

}  // namespace vesk
