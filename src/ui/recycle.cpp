#include "ui/recycle.h"

#include <algorithm>

#include "core/escaped_text.h"
#include "core/saturating.h"
#include "ui/folder_views.h"

namespace vesk::ui {
namespace {

// "{path}" and the sentence that says why the shell is not handed the item.
std::string refusal(std::string_view full_path, std::string_view why) {
    std::string text = "\"";
    text += escape_controls(full_path);
    text += "\" can't be moved to the Recycle Bin from Vesk: ";
    text += why;
    text += " Nothing was moved.";
    return text;
}

std::string quoted(std::string_view name) {
    return "\"" + escape_controls(name) + "\"";
}

// Whether the row is still the selected one of the same tree: every box runs its own message loop, and
// a folder dropped meanwhile may have replaced the tree, whose node ids then name folders of another
// scan.
bool still_selected(const AppState& state, const ListRow& row) {
    const auto& rows = state.list_rows;
    const std::uint64_t index = state.list_selection.value_or(rows.size());
    return state.mode == ViewMode::Results && state.tree && index < rows.size() &&
           rows[index].node == row.node && rows[index].path == row.path;
}

// The item is gone: the list it was chosen from, the tree and the largest files follow.
void removed(AppState& state, WindowHost& host, const ListRow& row) {
    if (state.views.current == ResultsView::Files)
        remove_file_from_views(state, host, row);
    else
        remove_item_from_tree(state, host, row);
}

}  // namespace

std::string recycle_failure_text(std::string_view full_path, std::string_view step,
                                 std::optional<std::string_view> error_text) {
    std::string text = "Could not move \"";
    text += escape_controls(full_path);
    text += "\" to the Recycle Bin (";
    text += step;
    if (error_text) {
        text += ": ";
        text += *error_text;
    }
    text +=
        "). The Recycle Bin may be unavailable or disabled on this drive, or the item may be protected "
        "(access denied or blocked by Controlled Folder Access).";
    return text;
}

std::string recycle_unnameable_text(std::string_view full_path, std::string_view read_as) {
    return refusal(full_path, "Windows would read its path as " + quoted(read_as) +
                                  ", which is not this item (a name that ends in a space or a dot loses them "
                                  "when Windows reads it).");
}

std::string recycle_device_name_text(std::string_view full_path, std::string_view name) {
    return refusal(full_path,
                   "Windows reads the name " + quoted(name) +
                       " as a device (CON, PRN, AUX, NUL, COM0 to COM9 and LPT0 to LPT9, also with an "
                       "extension), not as this item.");
}

std::string recycle_forbidden_name_text(std::string_view full_path, std::string_view name) {
    return refusal(full_path,
                   "the name " + quoted(name) +
                       " holds a character that Windows does not allow in names (\\ / : * ? \" < > | "
                       "or a control character), so Windows would read its path as another item's.");
}

std::string recycle_ambiguous_name_text(std::string_view full_path, std::string_view name) {
    return refusal(full_path,
                   "the name " + quoted(name) +
                       " holds characters that Windows can't spell exactly, and another item in the "
                       "same folder reads the same, so Windows might act on that one instead.");
}

std::string recycle_link_text(std::string_view full_path) {
    return refusal(full_path,
                   "it is a link to another item (a symbolic link, junction or mount point), and moving it "
                   "could move that item instead.");
}

std::string recycle_changed_text(std::string_view full_path) {
    return "\"" + escape_controls(full_path) +
           "\" was not moved to the Recycle Bin: the item at that path is no longer the one you confirmed. "
           "Nothing was moved.";
}

std::string recycle_permanent_text(std::string_view full_path) {
    return "\"" + escape_controls(full_path) +
           "\" can't be moved to the Recycle Bin: Windows would delete it for good instead, so nothing was "
           "deleted. The Recycle Bin may be unavailable or disabled on this drive, or too small for the "
           "item.";
}

std::string recycle_cancelled_text(std::string_view full_path) {
    std::string text = "Moving \"";
    text += escape_controls(full_path);
    text += "\" to the Recycle Bin was cancelled or did not complete.";
    return text;
}

std::string recycle_question(std::string_view name) {
    return "Move \"" + escape_controls(name) + "\" to the Recycle Bin?";
}

RecycleItem recycle_item(const ScanTree& tree, NodeId folder_in_view, const ListRow& row) {
    RecycleItem item{row.path, {}};
    // A folder row names its node; a file row (or a folder the scan did not enter) is named below the
    // folder in view.
    const bool own_node = row.is_folder && row.node && tree.node(*row.node);
    std::optional<NodeId> id = own_node ? *row.node : folder_in_view;
    for (; id && *id != tree.root && tree.node(*id); id = parent_of(tree, *id))
        item.names.emplace_back(tree.nodes[*id].name());
    std::reverse(item.names.begin(), item.names.end());
    if (!own_node) item.names.push_back(row.name);
    return item;
}

void move_to_recycle_bin(AppState& state, WindowHost& host) {
    if (state.mode != ViewMode::Results || !state.tree) return;
    if (!state.list_selection || *state.list_selection >= state.list_rows.size()) return;
    if (state.scan_job) {
        // The rescan's tree would bring the item back, or lose the correction of the sizes.
        host.show_error("Move to Recycle Bin", RECYCLE_DURING_RESCAN);
        return;
    }
    // A copy: the boxes below pump messages, and the rows may be rebuilt before we look again.
    const ListRow row = state.list_rows[*state.list_selection];
    if (row.path.empty()) return;

    if (host.file_system()->is_protected_location(row.path)) {
        host.show_error("Protected location",
                        quoted(row.name) + " is a protected location and can't be moved to the Recycle Bin.");
        return;
    }
    // The object is told apart from namesakes before the question, so a Yes moves what was there when
    // the user was asked, and an item the shell can't be handed is refused without asking.
    const RecycleItem item = recycle_item(*state.tree, row_folder(state, row), row);
    const Result<ItemIdentity, RecycleRefusal> target = host.identify_recycle_item(item);
    if (host.window_closed()) return;
    if (!target) {
        host.show_error(RECYCLE_FAILED_CAPTION, target.error().message);
        // Nothing is at its path: the tree must not keep showing it.
        if (!host.window_closed() && target.error().item_gone && still_selected(state, row))
            removed(state, host, row);
        return;
    }
    const bool yes = host.confirm("Move to Recycle Bin", recycle_question(row.name));
    // A close answers the box too; it is no Yes.
    if (!yes || host.window_closed()) return;

    const Result<void> moved = host.move_item_to_recycle_bin(item, target.value());
    if (host.window_closed()) return;
    if (!moved) {
        host.show_error(RECYCLE_FAILED_CAPTION, moved.error().message);
        if (host.window_closed()) return;
        // The shell may have moved it anyway; then the tree must not keep showing it.
        if (host.item_exists(row.path, target.value())) return;
    }
    if (still_selected(state, row)) removed(state, host, row);
}

void remove_item_from_tree(AppState& state, WindowHost& host, const ListRow& row) {
    if (!state.tree) return;
    ScanTree& tree = *state.tree;
    const NodeId in_view = state.folder_in_view;
    if (row.is_folder && row.node && *row.node < tree.nodes.size() && *row.node != in_view &&
        *row.node != tree.root) {
        state.expanded.erase(*row.node);
        remove_folder_from_stats(tree.file_stats, tree, *row.node);
        detach_folder(tree, *row.node, row.size, in_view);
    }
    // The list shows the folder's files as they are now, and the tree takes its own files from the same
    // listing: a file that appeared after the scan was never counted, and one that changed was counted
    // at another size, so subtracting the row's size would leave totals no rescan gives.
    if (!row.is_folder) remove_file_from_stats(tree.file_stats, in_view, row.name, row.size);
    ListFilesResult files = host.file_system()->list_files(node_path(tree, in_view));
    if (files) {
        std::uint64_t bytes = 0;
        for (const ListedFile& f : files.value()) bytes = sat_add(bytes, f.size);
        set_own_files(tree, in_view, bytes, files.value().size());
    } else if (!row.is_folder) {
        const Node* folder = tree.node(in_view);
        remove_file_bytes(tree, in_view, std::min(row.size, folder ? folder->own_size : 0));
    }
    show_folder_list(state, in_view, std::move(files));
    rebuild_tree_rows(state);
    clamp_scrolls(state);
    state.list_selection.reset();
    state.list_has_focus = true;
    query_scanned_volume(state, host);  // the space the move freed, if the volume's own bin took it
    host.invalidate();
}

}  // namespace vesk::ui
