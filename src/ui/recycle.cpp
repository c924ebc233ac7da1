#include "ui/recycle.h"

#include "ui/folder_views.h"

namespace vesk::ui {

std::string recycle_failure_text(std::string_view full_path, std::string_view step,
                                 std::optional<std::string_view> error_text) {
    std::string text = "Could not move \"";
    text += full_path;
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
    std::string text = "\"";
    text += full_path;
    text += "\" can't be moved to the Recycle Bin from Vesk: Windows would read its path as \"";
    text += read_as;
    text +=
        "\", which is not this item (a name that ends in a space or a dot loses them when Windows reads "
        "it). Nothing was moved.";
    return text;
}

std::string recycle_cancelled_text(std::string_view full_path) {
    std::string text = "Moving \"";
    text += full_path;
    text += "\" to the Recycle Bin was cancelled or did not complete.";
    return text;
}

void move_to_recycle_bin(AppState& state, WindowHost& host) {
    if (state.mode != ViewMode::Results || !state.tree) return;
    if (!state.list_selection || *state.list_selection >= state.list_rows.size()) return;
    // A copy: the boxes below pump messages, and the rows may be rebuilt before we look again.
    const ListRow row = state.list_rows[*state.list_selection];
    if (row.path.empty()) return;

    if (host.file_system()->is_protected_location(row.path)) {
        host.show_error(
            "Protected location",
            "\"" + row.name + "\" is a protected location and can't be moved to the Recycle Bin.");
        return;
    }
    const bool yes = host.confirm("Move to Recycle Bin", "Move \"" + row.name + "\" to the Recycle Bin?");
    // A close answers the box too; it is no Yes.
    if (!yes || host.window_closed()) return;

    const Result<void> moved = host.move_item_to_recycle_bin(row.path);
    if (host.window_closed()) return;
    if (!moved) {
        host.show_error(RECYCLE_FAILED_CAPTION, moved.error().message);
        if (host.window_closed()) return;
        // The shell may have moved it anyway; then the tree must not keep showing it.
        if (host.item_exists(row.path)) return;
    }
    // The boxes ran their own message loops: a folder dropped meanwhile may have replaced the tree, and
    // the row's node would then name a folder of another scan.
    const auto& rows = state.list_rows;
    const std::uint64_t index = state.list_selection.value_or(rows.size());
    if (state.mode != ViewMode::Results || !state.tree || index >= rows.size() || rows[index].node != row.node ||
        rows[index].path != row.path)
        return;
    remove_item_from_tree(state, host, row);
}

void remove_item_from_tree(AppState& state, WindowHost& host, const ListRow& row) {
    if (!state.tree) return;
    ScanTree& tree = *state.tree;
    const NodeId in_view = state.folder_in_view;
    if (!row.is_folder) {
        remove_file_bytes(tree, in_view, row.size);
    } else if (row.node && *row.node < tree.nodes.size() && *row.node != in_view && *row.node != tree.root) {
        state.expanded.erase(*row.node);
        detach_folder(tree, *row.node, row.size, in_view);
    }
    load_folder_list(state, *host.file_system(), in_view);
    rebuild_tree_rows(state);
    clamp_scrolls(state);
    state.list_selection.reset();
    state.list_has_focus = true;
    host.invalidate();
}

}  // namespace vesk::ui
