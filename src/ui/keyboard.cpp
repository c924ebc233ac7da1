/*
 * Turns key and character messages into moves through the scanned folders, selection changes and
 * the list's context menu. Navigation keys are handed on to the navigation commands, while typed
 * characters build a prefix in state.keyboard.type_ahead that is matched against the names in the
 * focused pane, with state.list_has_focus deciding between list and tree. The bool results say
 * whether a key was consumed, not whether anything changed; false leaves the key to the caller.
 */
#include "ui/keyboard.h"

#include <algorithm>

#include "ui/commands.h"
#include "ui/folder_views.h"
#include "ui/input.h"
#include "ui/layout.h"
#include "ui/navigation.h"
#include "ui/results_views.h"
#include "ui/scale.h"
#include "ui/scroll.h"
#include "ui/type_ahead.h"

namespace vesk::ui {
namespace {

std::int32_t to_int32(std::int64_t v) noexcept {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

// The tree row that shows the selected folder, if one does.
std::optional<std::size_t> selected_tree_row(const AppState& state) {
    if (!state.tree_selection) return std::nullopt;
    for (std::size_t i = 0; i < state.tree_rows.size(); ++i)
        if (state.tree_rows[i].node == *state.tree_selection) return i;
    return std::nullopt;
}

void type_ahead_in_list(AppState& state, WindowHost& host) {
    // An index past the end of list_rows counts as no selection, so the matcher is never given a
    // current row that does not exist.
    const std::optional<std::size_t> current =
        state.list_selection && *state.list_selection < state.list_rows.size()
            ? std::optional<std::size_t>(*state.list_selection)
            : std::nullopt;
    const auto found = type_ahead_match(
        state.list_rows.size(), [&](std::size_t i) { return state.list_rows.name_at(i); }, current,
        state.keyboard.type_ahead.typed);
    // A match on the row already selected also ends here: the list is neither scrolled nor
    // repainted.
    if (!found || found == current) return;
    state.list_selection = *found;
    ensure_list_row_visible(state, *found);
    host.invalidate();
}

void type_ahead_in_tree(AppState& state, WindowHost& host) {
    if (!state.tree) return;
    const ScanTree& tree = *state.tree;
    const std::optional<std::size_t> current = selected_tree_row(state);
    const auto found = type_ahead_match(
        state.tree_rows.size(),
        [&](std::size_t i) {
            // A row whose node the tree cannot find is matched as an empty name instead of
            // dereferencing null.
            const Node* node = tree.node(state.tree_rows[i].node);
            return node ? node->name() : std::string_view();
        },
        current, state.keyboard.type_ahead.typed);
    if (!found || found == current) return;
    select_folder(state, host, state.tree_rows[*found].node);
}

}  // namespace

bool on_navigation_key(AppState& state, WindowHost& host, std::uint32_t key, bool shift) {
    switch (key) {
        case KEY_BACKSPACE:
            go_to_parent(state, host);
            return true;
        case KEY_BROWSER_BACK:
            go_back(state, host);
            return true;
        case KEY_BROWSER_FORWARD:
            go_forward(state, host);
            return true;
        case KEY_APPS:
            show_context_menu_for_selection(state, host);
            return true;
        case KEY_F10:
            if (!shift) return false;
            show_context_menu_for_selection(state, host);
            return true;
        default:
            return false;
    }
}

bool on_system_key_down(AppState& state, WindowHost& host, std::uint32_t key, bool alt, bool shift) {
    // Tested before alt because Shift+F10 comes without Alt. It is consumed outside the results
    // too, where no menu opens; with Alt also held it reaches the switch and returns false.
    if (key == KEY_F10 && shift && !alt) {
        if (shows_results(state)) show_context_menu_for_selection(state, host);
        return true;
    }
    if (!alt) return false;
    // The switch only picks the command, so the one shows_results check at the end covers all four
    // keys. Outside the results they do nothing but still return true.
    void (*go)(AppState&, WindowHost&) = nullptr;
    switch (key) {
        case KEY_ENTER:
            go = on_alt_enter;  // the properties of the selected item
            break;
        case KEY_UP:
            go = go_to_parent;
            break;
        case KEY_LEFT:
            go = go_back;
            break;
        case KEY_RIGHT:
            go = go_forward;
            break;
        default:
            return false;
    }
    if (shows_results(state)) go(state, host);
    return true;
}

void on_char(AppState& state, WindowHost& host, char16_t unit) {
    if (!shows_results(state)) return;
    if (state.views.filter_focused) return views_char(state, host, unit);  // typed into the filter box
    if (!type_unit(state.keyboard.type_ahead, unit, host.now())) return;
    if (state.list_has_focus)
        type_ahead_in_list(state, host);
    else
        type_ahead_in_tree(state, host);
}

void show_context_menu_for_selection(AppState& state, WindowHost& host) {
    if (!shows_results(state) || !state.list_has_focus) return;
    if (!state.list_selection || *state.list_selection >= state.list_rows.size()) return;
    const std::uint64_t row = *state.list_selection;
    // Scrolling has to come before the layout and visible rows are read, or the menu would be
    // placed from the row's old position.
    ensure_list_row_visible(state, row);
    host.invalidate();
    const Layout layout = compute_layout(state, state.client_width, state.client_height);
    const VisibleRows shown = visible_list_rows(state, layout);
    // Where a right click on the name would open it: past the icon, along the row's bottom edge.
    const std::int64_t x = std::int64_t{layout.column_name.left} + scale(26, state.dpi);
    // The cap keeps the menu inside the list when the row is cut off: a row at 380 of height 28
    // ends at 408, but with the list's bottom at 389 the menu opens at 389.
    const std::int64_t y =
        std::min<std::int64_t>(shown.top_of(row) + shown.row_height, layout.list_rows.bottom);
    show_context_menu(state, host, to_int32(x), to_int32(y));
}

}  // namespace vesk::ui
