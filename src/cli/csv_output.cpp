#include "cli/csv_output.h"

#include <ostream>
#include <vector>

#include "cli/chunked_writer.h"
#include "cli/escape.h"
#include "cli/shown_path.h"
#include "cli/unreadable_folders.h"
#include "core/tree_walk.h"

namespace vesk::cli {

void append_shown_field(std::string& out, std::string_view field) {
    const bool quote = field.find_first_of("\",;") != std::string_view::npos ||
                       (!field.empty() && (field.front() == ' ' || field.back() == ' '));
    if (!quote) {
        out += field;
        return;
    }
    out.push_back('"');
    for (char c : field) {
        if (c == '"') out.push_back('"');
        out.push_back(c);
    }
    out.push_back('"');
}

namespace {

struct Below {
    std::uint64_t files = 0, folders = 0;
};

// The files and folders below each folder at any depth, counted over the folders the table writes
// below it, in one backward pass: a child's id is above its parent's, so its own counts are complete
// when the parent takes them. A folder counts in the one parent that may list it (is_sound_child),
// once, however often that parent lists it: the folders walk_below visits.
std::vector<Below> counts_below(const ScanTree& tree) {
    std::vector<Below> below(tree.nodes.size());
    std::vector<bool> counted(tree.nodes.size());
    for (std::size_t id = tree.nodes.size(); id-- > 0;) {
        Below& b = below[id];
        b.files += tree.nodes[id].file_count;
        for (NodeId c : tree.nodes[id].children) {
            if (!is_sound_child(tree, id, c) || counted[c]) continue;
            counted[c] = true;
            b.files += below[c].files;
            b.folders += below[c].folders + 1;
        }
    }
    return below;
}

void append_record(std::string& out, std::string_view shown_path, const Node& n, const Below& b,
                   bool unreadable) {
    append_shown_field(out, shown_path);
    for (std::uint64_t v : {n.size, n.own_size, b.files, b.folders, std::uint64_t{unreadable}}) {
        out.push_back(',');
        out += std::to_string(v);
    }
    out += "\r\n";
}

}  // namespace

void append_csv_field(std::string& out, PlatformPathView path) {
    append_shown_field(out, escaped_path(path));
}

bool write_tree_csv(std::ostream& sink, const ScanTree& tree, PlatformPathView root_path) {
    ChunkedWriter writer(sink);
    std::string& out = writer.text();
    out += CSV_HEADER;
    const Node* root = tree.node(tree.root);
    if (!root) return writer.finish();
    const std::vector<Below> below = counts_below(tree);
    const std::vector<bool> unreadable = unreadable_marks(tree);
    append_record(out, escaped_path(root_path), *root, below[tree.root], unreadable[tree.root]);
    // The path of the folder the walk is in, and its shown text; and where the name of each folder on
    // the way down begins in the two, to cut them back to when the walk leaves it.
    PlatformPath path = tree.root_path;
    std::string shown = escaped_path(path);
    std::vector<NameStart> names;
    walk_below(
        tree, tree.root,
        [&](NodeId id, NodeId) {
            const Node& child = tree.nodes[id];
            names.push_back(!child.units().empty()
                                ? join_shown(path, shown, tree.join_rule, child.units())
                                : join_shown(path, shown, tree.join_rule, path_from_text(child.name())));
            append_record(out, shown, child, below[id], unreadable[id]);
            writer.write_if_full();
        },
        [&](NodeId, NodeId) {
            path.resize(names.back().path_length);
            shown.resize(names.back().shown_length);
            names.pop_back();
        });
    return writer.finish();
}

}  // namespace vesk::cli
