#pragma once
// Folders that could not be read: how the tree and the list tell them from empty ones, and the list
// of them that the status line's count opens.

#include <cstddef>
#include <string>

#include "core/geometry.h"
#include "core/scan_tree.h"

namespace vesk::ui {

struct AppState;
struct Layout;
class WindowHost;

// The Items column's word for a folder that could not be read.
inline constexpr char UNREADABLE_ITEMS[] = "unreadable";
inline constexpr char UNREADABLE_CAPTION[] = "Folders that couldn't be read";
// The most paths the box lists; the rest are counted.
inline constexpr std::size_t UNREADABLE_LISTED = 25;

// Whether the scan could not list folder `id`.
bool is_unreadable(const ScanTree& tree, NodeId id) noexcept;

// The text of the box: the unreadable folders' paths (escaped, in path order, at most
// UNREADABLE_LISTED of them), then how many more there are.
std::string unreadable_folders_text(const ScanTree& tree);

// The part of the status line that holds the scan's summary with its count of unreadable folders:
// a click there opens the box. Empty unless the results hold an unreadable folder.
Rect unreadable_count_rect(const AppState& state, const Layout& layout) noexcept;

// The box listing them.
void show_unreadable_folders(const AppState& state, WindowHost& host);

}  // namespace vesk::ui
