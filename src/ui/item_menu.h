#pragma once
// The context menu of one item, wherever it is shown (the tree, the folder list, the treemap, or any
// other list of items): what it offers for that item, and what each choice does.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/native_path.h"
#include "core/node_id.h"
#include "ui/item_shell.h"
#include "ui/window_host.h"

namespace vesk::ui {

struct AppState;

// Ids of the menu's entries. Reveal and Recycle keep the ids the list's menu always had.
inline constexpr std::uint32_t MENU_OPEN = 10;
inline constexpr std::uint32_t MENU_COPY_PATH = 11;
inline constexpr std::uint32_t MENU_COPY_NAME = 12;
inline constexpr std::uint32_t MENU_PROPERTIES = 13;

// The item a menu acts on.
struct ItemTarget {
    RecycleItem item;  // its display path and the names on the way to it
    bool is_folder = false;
    std::optional<NodeId> node;             // a folder of the tree: Open shows it in Vesk
    std::optional<std::uint64_t> list_row;  // a row of the folder list: Recycle can move it
};

// The item of a folder-list row, or of a tree row; none for an index out of range.
std::optional<ItemTarget> list_row_target(const AppState& state, std::uint64_t row);
std::optional<ItemTarget> tree_row_target(const AppState& state, std::uint64_t row);

// The entries, in order, each enabled when it applies to the item (none is ever left out).
std::vector<ItemMenuEntry> item_menu_entries(const AppState& state, const ItemTarget& target);

// Shows the menu at a client point and runs the choice.
void show_item_menu(AppState& state, WindowHost& host, const ItemTarget& target, std::int32_t x,
                    std::int32_t y);

// Runs one entry for the item; disabled or unknown ids do nothing.
void run_item_action(AppState& state, WindowHost& host, const ItemTarget& target, std::uint32_t id);

// The menu of a tree row, for the folder it shows; the selection stays where it was.
void show_tree_row_menu(AppState& state, WindowHost& host, std::uint64_t row, std::int32_t x, std::int32_t y);

// The keys the menu shows, without it: Ctrl+C copies the selected item's path, Alt+Enter shows its
// properties. The selected item is the list's row when the list has the keyboard, else the tree's.
void copy_selected_path(AppState& state, WindowHost& host);
void show_selected_properties(AppState& state, WindowHost& host);

}  // namespace vesk::ui
