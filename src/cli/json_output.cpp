/*
 * Writes a scanned tree as one JSON object, front to back, without building a document in memory.
 * The root's totals and the unreadable paths come first, then walk_below calls one function on
 * entering a folder and another on leaving it, which open and close the nested objects; the file
 * lists follow. Fixed members end with a comma because another member follows them, while array
 * elements put one before themselves unless they are first. The text collects in a ChunkedWriter's
 * buffer, which is offered for writing between elements.
 */
#include "cli/json_output.h"

#include <ostream>
#include <utility>

#include "cli/chunked_writer.h"
#include "cli/escape.h"
#include "cli/file_lists.h"
#include "cli/unreadable_folders.h"
#include "core/tree_walk.h"
#include "core/unicode.h"

namespace vesk::cli {

void append_json_string(std::string& out, std::string_view text) {
    out.push_back('"');
    for (std::size_t pos = 0; pos < text.size();) {
        // ASCII is nearly all of any name: it is taken without decoding.
        char32_t cp = static_cast<unsigned char>(text[pos]);
        // The ASCII branch must step `pos` itself; decode_utf8 moves it past the bytes it reads.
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

// Always leaves a trailing comma, so it must never write the last member of an object. The callers
// here follow it with "children" or another member.
void append_field(std::string& out, std::string_view key, std::uint64_t value) {
    out.push_back('"');
    out.append(key);
    out += "\":";
    out += std::to_string(value);
    out.push_back(',');
}

// "change":N, or "change":"new", of folder `id` when there is a previous scan.
void append_change(std::string& out, const ScanTree& tree, const Baseline* baseline, NodeId id) {
    // `before` is indexed by the ids of the current tree. The tests guard both subscripts below,
    // and a folder that fails them simply has no "change" member.
    if (!baseline || id >= baseline->before.size() || !tree.node(id)) return;
    const FolderChange c = folder_change(tree.nodes[id].size, baseline->before[id]);
    out += "\"change\":";
    // The member is either a string or a number, so a reader has to accept both types.
    out += c.kind == FolderChange::Kind::New ? std::string("\"new\"") : std::to_string(c.bytes);
    out.push_back(',');
}

}  // namespace

bool write_tree_json(std::ostream& sink, const ScanTree& tree, PlatformPathView root_path,
                     const Baseline* baseline, const FileListsAsked& lists) {
    ChunkedWriter writer(sink);
    std::string& out = writer.text();
    const Node* root = tree.node(tree.root);
    out += "{\"path\":";
    append_json_string(out, path_to_text(root_path));
    out.push_back(',');
    // Without a root node the object is still complete: its sizes and file count are written as 0.
    append_field(out, "size", root ? root->size : 0);
    append_field(out, "files", tree.total_files);
    append_field(out, "folders", tree.total_folders);
    append_field(out, "unreadable", tree.unreadable_folders);
    out += "\"unreadable_folders\":[";
    bool first = true;
    for (const NodeId id : unreadable_folders(tree)) {
        // exchange returns the old value and clears the flag, so the first path gets no comma and
        // each later one does.
        if (!std::exchange(first, false)) out.push_back(',');
        append_json_string(out, path_to_text(node_path(tree, id)));
        writer.write_if_full();
    }
    out += "],";
    append_field(out, "elapsed_ms", tree.elapsed_ms);
    append_field(out, "own_size", root ? root->own_size : 0);
    append_field(out, "file_count", root ? root->file_count : 0);
    append_change(out, tree, baseline, tree.root);
    out += "\"children\":[";
    // Each folder opens its object and its "children" array on the way down and closes both on the
    // way up; a folder that follows a closed sibling is set off from it by a comma.
    bool after_sibling = false;
    // With children a and b, where a holds c: a opens without a comma, c opens without one because
    // entering a cleared the flag, c and a close, and b then gets its comma because closing set
    // it.
    walk_below(
        tree, tree.root,
        [&](NodeId id, NodeId) {
            const Node& child = tree.nodes[id];
            if (after_sibling) out.push_back(',');
            out += "{\"name\":";
            append_json_string(out, child.name());
            out.push_back(',');
            append_field(out, "size", child.size);
            append_field(out, "own_size", child.own_size);
            append_field(out, "file_count", child.file_count);
            append_change(out, tree, baseline, id);
            out += "\"children\":[";
            after_sibling = false;
            writer.write_if_full();
        },
        [&](NodeId, NodeId) {
            out += "]}";
            after_sibling = true;
        });
    // Closes only the root's array. The root object stays open so that the file lists become its
    // members.
    out.push_back(']');
    append_file_lists_json(out, tree, lists);
    out += "}\n";
    return writer.finish();
}

}  // namespace vesk::cli
