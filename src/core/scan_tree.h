#pragma once
// The scanned tree: every folder that a scan entered, in one vector addressed by index.
// Files are not nodes; each folder carries the bytes and the count of the files directly inside it.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/file_stats.h"
#include "core/folder_name.h"
#include "core/native_path.h"
#include "core/node_id.h"

namespace vesk {

// What built a tree: folder-by-folder listing, or the volume's own table of files (NTFS's MFT).
enum class ScanSource : std::uint8_t { Listing, Mft };

// One folder. 72 bytes: a scan keeps one per folder it entered, so the fields are compact (a 32-bit
// parent link, the name with its rarely kept units in one 20-byte FolderName, 32-bit child ids) and
// the name and parent are read through accessors.
class Node {
public:
    Node() = default;
    Node(std::optional<NodeId> parent, std::string_view name, PlatformPathView units = {})
        : name_(name, units) {
        set_parent(parent);
    }

    // Absent for the root only; always below the node's own id in a sound tree.
    std::optional<NodeId> parent() const noexcept {
        if (parent_ == NO_PARENT) return std::nullopt;
        return NodeId{parent_};
    }
    // A link at or above MAX_NODES cannot be stored: it is kept as MAX_NODES - 1, which is as out of
    // range (readers see a broken link either way).
    void set_parent(std::optional<NodeId> parent) noexcept {
        parent_ = !parent ? NO_PARENT : static_cast<std::uint32_t>(std::min<NodeId>(*parent, MAX_NODES - 1));
    }

    // As listed by the parent (for the root: its display name), UTF-8.
    std::string_view name() const noexcept { return name_.text(); }
    // The name's own units when name() does not spell them, else empty.
    PlatformPathView units() const noexcept { return name_.units(); }
    void set_name(std::string_view name, PlatformPathView units = {}) { name_ = FolderName(name, units); }
    void set_name(FolderName name) noexcept { name_ = std::move(name); }

    std::vector<ChildId> children;  // sub-folders that were entered, in child order once finished
    std::uint64_t size = 0;         // own_size plus every child's size; 0 until the scan finishes
    std::uint64_t own_size = 0;     // on-disk bytes of the files directly inside
    std::uint64_t file_count = 0;   // files directly inside

private:
    static constexpr std::uint32_t NO_PARENT = 0xFFFF'FFFFu;
    FolderName name_;
    std::uint32_t parent_ = NO_PARENT;
};
static_assert(sizeof(void*) != 8 || sizeof(Node) == 72);

// Appends a folder named `name` (with its own `units` when the name does not spell them) below
// `parent` to `nodes`, and its id to the parent's children; returns the new id. The way every builder
// of a tree adds a folder. Throws std::length_error once the arena holds MAX_NODES nodes.
NodeId append_folder(std::vector<Node>& nodes, NodeId parent, std::string_view name,
                     PlatformPathView units = {});

// A folder's path is not stored: node_path makes it from the root's path and the names on the way
// down, so memory follows the number of folders, not the sum of their depths.
struct ScanTree {
    std::vector<Node> nodes;  // the root first
    NodeId root = 0;
    PlatformPath root_path;                 // as scanned
    JoinRule join_rule = &join_with_slash;  // the scanned file system's
    std::uint64_t total_files = 0;
    std::uint64_t total_folders = 0;       // nodes minus one
    std::uint64_t unreadable_folders = 0;  // sub-folders whose listing failed
    // Those of them that are nodes of the tree, in no particular order; a source may count folders
    // it cannot place in the tree, so there may be fewer than unreadable_folders.
    std::vector<NodeId> unreadable_ids;
    std::uint64_t elapsed_ms = 0;
    ScanSource source = ScanSource::Listing;
    FileStats file_stats;  // the largest files and the space by type

    const Node& root_node() const { return nodes.at(root); }
    // The node with this id, or null when the id is out of range.
    const Node* node(NodeId id) const { return id < nodes.size() ? &nodes[id] : nullptr; }
    Node* node(NodeId id) { return id < nodes.size() ? &nodes[id] : nullptr; }
};

// The parent of `id` when its link is sound (in range and below `id`), else none. Each step up lowers
// the id, so following these links from any node ends within `id` steps, whatever the links hold.
std::optional<NodeId> parent_of(const ScanTree& tree, NodeId id);

// The path of folder `id` as its file system listed it: the root's path with the name of every
// folder below the root on the way down joined on by the tree's rule. Empty for an id out of range;
// a broken parent link ends the walk there, as if the folder hung off the root.
PlatformPath node_path(const ScanTree& tree, NodeId id);

// The same from the parts a scan in progress has: its arena, root path and rule.
PlatformPath node_path(const std::vector<Node>& nodes, NodeId root, const PlatformPath& root_path,
                       JoinRule join, NodeId id);

// Sub-folders plus files directly inside: the "Items" value of a folder row.
std::uint64_t items(const Node& node);

// child_size / parent_size × 100 in double precision; 0 when the parent is empty.
double share_of_parent(std::uint64_t child_size, std::uint64_t parent_size);

// Sets every size to own_size plus the children's sizes, in one backward pass (children have larger
// ids than their parents).
void roll_up(std::vector<Node>& nodes);

// Orders every children list: size descending, then the name order (core/name_order.h), then id.
void sort_children(std::vector<Node>& nodes);

// A file directly inside `folder` was removed: its bytes leave every ancestor's size, one file
// leaves the folder's and the tree's counts.
void remove_file_bytes(ScanTree& tree, NodeId folder, std::uint64_t bytes);

// The files directly inside `folder` were counted again and hold `bytes` in `files` files: the folder
// takes these as its own, and the difference from what it had goes to every ancestor's size and to
// the tree's file count. Does nothing for an out-of-range id.
void set_own_files(ScanTree& tree, NodeId folder, std::uint64_t bytes, std::uint64_t files);

// The folder `id`, whose shown size is `bytes`, was removed: it is taken out of its parent's children
// and its sizes and counts out of the ancestors and the totals. Does nothing for the root, the folder
// in view, an out-of-range id, a folder whose parent link is unsound (out of range or not below its
// id), or one its parent does not list.
void detach_folder(ScanTree& tree, NodeId id, std::uint64_t bytes, NodeId folder_in_view);

}  // namespace vesk
