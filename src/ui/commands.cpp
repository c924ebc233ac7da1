/*
 * Carries out what the buttons, keys and menu items ask for. run_command turns each id into one
 * call; choosing a folder, revealing, and scanning the home folder or system drive are handled
 * here by first settling on a path, which then goes to start_scan or show_reveal. The picker and
 * the menu can return after the window has closed, so window_closed is asked before the state is
 * used further.
 */
#include "ui/commands.h"

#include "ui/folder_views.h"
#include "ui/item_menu.h"
#include "ui/recycle.h"
#include "ui/scan_lifecycle.h"

namespace vesk::ui {
namespace {

std::optional<ListRow> selected_row(const AppState& state) {
    // The selection is an index, so it is checked against the current row count; one past the end
    // counts as no selection.
    if (!state.list_selection || *state.list_selection >= state.list_rows.size()) return std::nullopt;
    return state.list_rows[*state.list_selection];
}

void scan_folder(AppState& state, WindowHost& host) {
    std::optional<PlatformPath> start = current_folder_path(state);
    // The folder in view may have been deleted since the scan; the picker then opens without a
    // starting folder.
    if (start && !host.is_existing_folder(*start)) start.reset();
    const std::optional<PlatformPath> chosen = host.pick_folder(PICKER_TITLE, start);
    if (host.window_closed()) return;
    // start_scan refuses anything that is not (or no longer) an existing folder with the right box.
    if (chosen) start_scan(state, host, *chosen);
}

void reveal(AppState& state, WindowHost& host) {
    if (!shows_results(state)) return;
    std::optional<PlatformPath> target;
    // A row without a path, like no selection at all, falls back to the folder in view.
    if (const std::optional<ListRow> row = selected_row(state); row && !row->path.empty())
        target = row->path;
    else
        target = current_folder_path(state);
    if (!target) return;
    show_reveal(host, *target);
}

void home_folder(AppState& state, WindowHost& host) {
    const auto home = resolve_home_folder(host);
    if (!home) {
        host.show_error("Vesk", "Couldn't find your home folder.");
        return;
    }
    start_scan(state, host, *home);
}

void local_disk(AppState& state, WindowHost& host) {
    const auto root = host.system_drive_root();
    if (!root || root->empty() || !host.is_existing_folder(*root)) {
        host.show_error("Vesk", "Couldn't find the system drive.");
        return;
    }
    start_scan(state, host, *root);
}

}  // namespace

std::optional<PlatformPath> current_folder_path(const AppState& state) {
    if (state.tree) {
        if (state.tree->node(state.folder_in_view)) return node_path(*state.tree, state.folder_in_view);
    }
    // Also reached when a tree exists but no longer holds folder_in_view.
    return state.scanned_root;
}

std::optional<PlatformPath> resolve_home_folder(SystemPlaces& system) {
    std::optional<PlatformPath> candidate;
    if (auto profile = system.environment_variable("USERPROFILE"); profile && !profile->empty()) {
        candidate = std::move(profile);
    } else {
        auto drive = system.environment_variable("HOMEDRIVE");
        auto path = system.environment_variable("HOMEPATH");
        // Both halves must be set, since either alone names no folder. They are joined without a
        // separator: "C:" and "\Users\me" give "C:\Users\me".
        if (drive && !drive->empty() && path && !path->empty()) {
            candidate = *drive + *path;
        } else if (auto known = system.known_profile_folder(); known && !known->empty()) {
            candidate = std::move(known);
        }
    }
    // A candidate that is no folder ends the search: a stale USERPROFILE is not replaced by
    // HOMEDRIVE and HOMEPATH.
    if (!candidate || !system.is_existing_folder(*candidate)) return std::nullopt;
    return candidate;
}

void run_command(AppState& state, WindowHost& host, ButtonId id) {
    switch (id) {
        case ButtonId::ScanFolder:
            scan_folder(state, host);
            return;
        case ButtonId::Rescan:
            rescan(state, host);
            return;
        case ButtonId::Stop:
            request_stop(state, host);
            return;
        case ButtonId::Reveal:
            reveal(state, host);
            return;
        case ButtonId::Recycle:
            move_to_recycle_bin(state, host);
            return;
        case ButtonId::HomeFolder:
            home_folder(state, host);
            return;
        case ButtonId::LocalDisk:
            local_disk(state, host);
            return;
        case ButtonId::Support:
            host.open_support_page();
            return;
    }
}

void run_menu_choice(AppState& state, WindowHost& host, std::uint32_t id) {
    // Ids from MENU_OPEN up act on the selected row. The target is looked up again here, so a
    // selection that no longer yields one does nothing.
    if (id >= MENU_OPEN && state.list_selection) {
        if (const auto target = list_row_target(state, *state.list_selection))
            run_item_action(state, host, *target, id);
    } else if (id == MENU_RECYCLE)
        run_command(state, host, ButtonId::Recycle);
    else if (id == MENU_REVEAL)
        run_command(state, host, ButtonId::Reveal);
}

void show_context_menu(AppState& state, WindowHost& host, std::int32_t x, std::int32_t y) {
    if (state.views.current == ResultsView::Types) return;  // a type is no item on disk: it has no menu
    if (state.list_selection) {
        // A selected row with a target gets the item menu, which takes over from here; otherwise
        // the plain menu below is shown and its choice goes through run_menu_choice.
        if (const auto target = list_row_target(state, *state.list_selection))
            return show_item_menu(state, host, *target, x, y);
    }
    const std::uint32_t choice = host.show_context_menu(x, y);
    if (host.window_closed()) return;
    run_menu_choice(state, host, choice);
}

void show_reveal(WindowHost& host, const PlatformPath& path) {
    const Result<void> revealed = host.reveal_in_explorer(path);
    // The error box needs a window to belong to, so a failure is dropped once the window has
    // closed.
    if (!revealed && !host.window_closed())
        host.show_error("Couldn't reveal in Explorer", revealed.error().message);
}

}  // namespace vesk::ui
