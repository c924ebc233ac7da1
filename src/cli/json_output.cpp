#include "cli/json_output.h"

#include <ostream>
#include <utility>
#include <vector>

#include "cli/escape.h"
#include "cli/unreadable_folders.h"
#include "core/unicode.h"

namespace vesk::cli {

void append_json_string(std::string& out, std::string_view text) {
    out.push_back('"');
    for (std::size_t pos = 0; pos < text.size();) {
        // ASCII is nearly all of any name: it is taken without decoding.
        char32_t cp = static_cast<unsigned char>(text[pos]);
        if (cp < 0x80)
            ++pos;
        else
            cp = decode_utf8(text, pos);  // ill-formed: U+FFFD, since JSON holds only Unicode text
        if (cp == '"' || cp == '\\') {
            out.push_back('\\');
            out.push_back(static_cast<char>(cp));
        } else if (is_escaped_character(cp)) {
            append_character_escape(out, cp);
        } else {
            append_utf8(out, cp);
        }
    }
    out.push_back('"');
}

namespace {

void append_field(std::string& out, std::string_view key, std::uint64_t value) {
    out.push_back('"');
    out.append(key);
    out += "\":";
    out += std::to_string(value);
    out.push_back(',');
}

// Text waiting to be written: handed to the stream whenever it passes this size, so the output of a
// large tree is never held whole.
constexpr std::size_t FLUSH_AT = 64 * 1024;

// "change":N, or "change":"new", of folder `id` when there is a previous scan.
void append_change(std::string& out, const ScanTree& tree, const Baseline* baseline, NodeId id) {
    if (!baseline || id >= baseline->before.size() || !tree.node(id)) return;
    const FolderChange c = folder_change(tree.nodes[id].size, baseline->before[id]);
    out += "\"change\":";
    out += c.kind == FolderChange::Kind::New ? std::string("\"new\"") : std::to_string(c.bytes);
    out.push_back(',');
}

// Writes the tree to `sink`, or appends it to `out` alone when `sink` is null.
void emit_tree_json(std::string& out, std::ostream* sink, const ScanTree& tree, PlatformPathView root_path,
                    const Baseline* baseline) {
    const auto drain = [&] {
        if (sink && out.size() >= FLUSH_AT) {
            sink->write(out.data(), static_cast<std::streamsize>(out.size()));
            out.clear();
        }
    };
    const Node* root = tree.node(tree.root);
    out += "{\"path\":";
    append_json_string(out, path_to_text(root_path));
    out.push_back(',');
    append_field(out, "size", root ? root->size : 0);
    append_field(out, "files", tree.total_files);
    append_field(out, "folders", tree.total_folders);
    append_field(out, "unreadable", tree.unreadable_folders);
    out += "\"unreadable_folders\":[";
    bool first = true;
    for (const NodeId id : unreadable_folders(tree)) {
        if (!std::exchange(first, false)) out.push_back(',');
        append_json_string(out, path_to_text(node_path(tree, id)));
        drain();
    }
    out += "],";
    append_field(out, "elapsed_ms", tree.elapsed_ms);
    append_field(out, "own_size", root ? root->own_size : 0);
    append_field(out, "file_count", root ? root->file_count : 0);
    append_change(out, tree, baseline, tree.root);
    out += "\"children\":[";

    // One frame per open "children" array: the folder and the position of its next child. The walk
    // is bounded by the node count, so a damaged tree with a cycle cannot make it run forever.
    struct Frame {
        const Node* node;
        std::size_t next;
        bool wrote_one;
    };
    std::vector<Frame> stack;
    if (root) stack.push_back({root, 0, false});
    std::uint64_t budget = tree.nodes.size();
    while (!stack.empty()) {
        Frame& top = stack.back();
        while (top.next < top.node->children.size() && !tree.node(top.node->children[top.next])) ++top.next;
        if (top.next >= top.node->children.size() || budget == 0) {
            stack.pop_back();
            out += "]}";
            continue;
        }
        if (top.wrote_one) out.push_back(',');
        top.wrote_one = true;
        const NodeId child_id = top.node->children[top.next++];
        const Node& child = *tree.node(child_id);
        --budget;
        out += "{\"name\":";
        append_json_string(out, child.name());
        out.push_back(',');
        append_field(out, "size", child.size);
        append_field(out, "own_size", child.own_size);
        append_field(out, "file_count", child.file_count);
        append_change(out, tree, baseline, child_id);
        out += "\"children\":[";
        stack.push_back({&child, 0, false});
        drain();
    }
    if (!root) out += "]}";
    out.push_back('\n');
    if (sink) {
        sink->write(out.data(), static_cast<std::streamsize>(out.size()));
        out.clear();
    }
}

}  // namespace

std::string tree_json(const ScanTree& tree, PlatformPathView root_path, const Baseline* baseline) {
    std::string out;
    emit_tree_json(out, nullptr, tree, root_path, baseline);
    return out;
}

void write_tree_json(std::ostream& sink, const ScanTree& tree, PlatformPathView root_path,
                     const Baseline* baseline) {
    std::string buffer;
    buffer.reserve(FLUSH_AT + 1024);
    emit_tree_json(buffer, &sink, tree, root_path, baseline);
}

}  // namespace vesk::cli
