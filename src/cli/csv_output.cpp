#include "cli/csv_output.h"

#include <ostream>
#include <vector>

#include "cli/escape.h"
#include "cli/shown_path.h"
#include "cli/unreadable_folders.h"

namespace vesk::cli {

namespace {

// Appends a path already shown escaped as one field, quoted where it must be.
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

constexpr std::size_t FLUSH_AT = 64 * 1024;

struct Below {
    std::uint64_t files = 0, folders = 0;
};

// The files and folders below each folder at any depth, from the children lists, in one backward
// pass: a child's id is above its parent's, so its own counts are complete when the parent takes them.
// A listed id that is out of range or not above its parent's is not counted (nor walked, below).
std::vector<Below> counts_below(const ScanTree& tree) {
    std::vector<Below> below(tree.nodes.size());
    for (std::size_t id = tree.nodes.size(); id-- > 0;) {
        Below& b = below[id];
        b.files += tree.nodes[id].file_count;
        for (NodeId c : tree.nodes[id].children) {
            if (c <= id || c >= tree.nodes.size()) continue;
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

// Writes the table to `sink`, or appends it to `out` alone when `sink` is null.
void emit_tree_csv(std::string& out, std::ostream* sink, const ScanTree& tree, PlatformPathView root_path) {
    const auto drain = [&] {
        if (sink && out.size() >= FLUSH_AT) {
            sink->write(out.data(), static_cast<std::streamsize>(out.size()));
            out.clear();
        }
    };
    out += CSV_HEADER;
    const Node* root = tree.node(tree.root);
    if (root) {
        const std::vector<Below> below = counts_below(tree);
        const std::vector<bool> unreadable = unreadable_marks(tree);
        std::string shown = escaped_path(root_path);
        append_record(out, shown, *root, below[tree.root], unreadable[tree.root]);
        // One frame per folder on the way down: the folder, its next child and where its own name
        // begins in the path and in the shown text.
        struct Frame {
            NodeId id;
            std::size_t next;
            NameStart name;
        };
        PlatformPath path = tree.root_path;
        shown = escaped_path(path);
        std::vector<Frame> stack{{tree.root, 0, {path.size(), shown.size()}}};
        std::uint64_t budget = tree.nodes.size();  // a damaged tree with a cycle still ends
        while (!stack.empty()) {
            Frame& top = stack.back();
            const std::vector<ChildId>& children = tree.nodes[top.id].children;
            while (top.next < children.size() &&
                   (children[top.next] <= top.id || children[top.next] >= tree.nodes.size()))
                ++top.next;
            if (top.next >= children.size() || budget == 0) {
                path.resize(top.name.path_length);
                shown.resize(top.name.shown_length);
                stack.pop_back();
                continue;
            }
            const NodeId id = children[top.next++];
            --budget;
            const Node& child = tree.nodes[id];
            const NameStart name =
                !child.units().empty()
                    ? join_shown(path, shown, tree.join_rule, child.units())
                    : join_shown(path, shown, tree.join_rule, path_from_text(child.name()));
            append_record(out, shown, child, below[id], unreadable[id]);
            stack.push_back({id, 0, name});
            drain();
        }
    }
    if (sink) {
        sink->write(out.data(), static_cast<std::streamsize>(out.size()));
        out.clear();
    }
}

}  // namespace

void append_csv_field(std::string& out, PlatformPathView path) {
    append_shown_field(out, escaped_path(path));
}

void write_tree_csv(std::ostream& sink, const ScanTree& tree, PlatformPathView root_path) {
    std::string buffer;
    buffer.reserve(FLUSH_AT + 1024);
    emit_tree_csv(buffer, &sink, tree, root_path);
}

std::string tree_csv(const ScanTree& tree, PlatformPathView root_path) {
    std::string out;
    emit_tree_csv(out, nullptr, tree, root_path);
    return out;
}

}  // namespace vesk::cli
