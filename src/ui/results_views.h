#pragma once
// The three views of the Results screen: the folders (the tree, the folder list and its treemap), the
// largest files of the whole tree and the space by file type, and the filter over the list shown.
//
// Whatever the view, the list on screen is the state's `list_rows`, so selection, keys, scrolling, the
// hit test and the context menu work alike in all three. The folder list waits in `ResultsViews`
// while another view is shown, and comes back as it was.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/file_stats.h"
#include "core/geometry.h"
#include "core/squarify.h"
#include "ui/hit_target.h"
#include "ui/rows.h"

namespace vesk::ui {

struct AppState;
struct Layout;
class WindowHost;

enum class ResultsView : std::uint8_t { Folders = 0, Files = 1, Types = 2 };
inline constexpr std::uint8_t RESULTS_VIEW_COUNT = 3;

// The columns of the Files and the Types lists, left to right (the id of their header's hit target).
enum class FileColumn : std::uint8_t { Name = 0, Size = 1, Modified = 2, Folder = 3 };
enum class TypeColumn : std::uint8_t { Type = 0, Size = 1, PercentOfTotal = 2, Files = 3 };
inline constexpr std::uint8_t VIEW_COLUMN_COUNT = 4;

// The ids of the HitKind::ViewControl targets: the three tabs (by ResultsView), the filter box, the way
// back from one type's files to all types, and the categories of the Types treemap (CATEGORY_CELL plus
// the category).
inline constexpr std::uint8_t CONTROL_FILTER = 8;
inline constexpr std::uint8_t CONTROL_ALL_TYPES = 9;
inline constexpr std::uint8_t CONTROL_CATEGORY_CELL = 16;

inline constexpr std::string_view NO_EXTENSION = "no extension";
inline constexpr std::string_view OTHER_EXTENSIONS = "other extensions";
inline constexpr std::string_view TOTALS_OF_SCAN = "Type totals are those of the scan.";

// A row of the Files list beside its ListRow: what the list shows of the file besides name and size.
struct FileEntry {
    NodeId folder = 0;
    std::int64_t modified = 0;
    std::string folder_text;  // the folder's path as shown
};

// A row of the Types list beside its ListRow.
struct TypeEntry {
    std::string extension;
    bool other_extensions = false;
    FileCategory category = FileCategory::Other;
};

// The type the Files list is narrowed to.
struct TypeChoice {
    std::string extension;
    bool other_extensions = false;
    friend bool operator==(const TypeChoice&, const TypeChoice&) = default;
};

struct ResultsViews {
    ResultsView current = ResultsView::Folders;

    // The folder list while another view is shown, with its selection, scroll offset and error.
    ListRows folder_rows;
    std::optional<std::uint64_t> folder_selection;
    std::int32_t folder_scroll = 0;
    std::optional<std::string> folder_error;
    bool folder_rows_stale = false;  // an item left the tree meanwhile: the list is made again

    // The made rows of the Files or the Types list now in `list_rows`, by made index.
    std::vector<FileEntry> files;
    std::vector<TypeEntry> types;
    std::optional<TypeChoice> type_filter;  // the Files list shows this type's largest files only
    FileColumn files_sort = FileColumn::Size;
    bool files_descending = true;
    TypeColumn types_sort = TypeColumn::Size;
    bool types_descending = true;
    std::optional<FileCategory> chosen_category;  // opened in the Types treemap without a selected type

    // The filter over the list shown: the text as typed, and whether it has the keyboard.
    std::string filter;
    bool filter_focused = false;
    std::uint16_t pending_surrogate = 0;  // the first half of a character typed in two units
    // The list order before the filter narrowed it (by made row); empty while nothing is hidden.
    std::vector<std::uint32_t> full_order;
};

// The label of a category as the window shows it ("Video", "Disk images", ...).
std::string_view category_label(FileCategory category) noexcept;

// The text of a type row: ".ext", "no extension" or "other extensions".
std::string type_label(std::string_view extension, bool other_extensions);

// Shows `view`: the folder list is kept while another view is shown and comes back as it was; the
// filter stays and narrows the new list. Choosing Files from the tab shows all the largest files.
void switch_view(AppState& state, WindowHost& host, ResultsView view);
// The same for the Files or the Types view, without a window to repaint.
void show_view(AppState& state, ResultsView view);
// The Files list narrowed to the largest files of one type (from the Types list).
void show_type_files(AppState& state, WindowHost& host, const TypeChoice& type);
// The Types list again, from the Files list of one type.
void show_all_types(AppState& state, WindowHost& host);

// A click on a column header of the Files or the Types list; false in the Folders view (the folder
// list sorts itself).
bool sort_other_view(AppState& state, WindowHost& host, std::uint8_t column);
// Double click or Enter on a row of the Types list: its largest files. False outside the Types view.
bool open_view_row(AppState& state, WindowHost& host, std::uint64_t index);
// A click on a ViewControl target.
void on_view_control(AppState& state, WindowHost& host, std::uint8_t id);

// The filter. Each keeps the selected item selected when it stays in the list.
void set_filter(AppState& state, WindowHost& host, std::string text);
void focus_filter(AppState& state, WindowHost& host);
// Undoes what the filter hid (before a sort of the whole list), and narrows the list again after.
void show_all_rows(AppState& state);
void apply_filter(AppState& state);
// Whether `name` holds `needle`, both compared in their full lower-case forms; `needle` is already
// lower-cased. An empty needle is in every name.
bool name_contains(std::string_view name, std::string_view lowered_needle, std::string& scratch);
// The made rows of `order` whose names hold `text`, in that order.
std::vector<std::uint32_t> filtered_order(const ListRows& rows, std::span<const std::uint32_t> order,
                                          std::string_view text);

// Keys the views take before the list and the tree: Ctrl+1/2/3, Ctrl+F, and every key while the
// filter has the keyboard. True when the key was taken.
bool views_key_down(AppState& state, WindowHost& host, std::uint32_t key, bool ctrl);
// A character typed (WM_CHAR, one UTF-16 unit); goes to the filter box when it has the keyboard.
void views_char(AppState& state, WindowHost& host, std::uint32_t unit);

// The folder list is about to be made again: the Folders view is shown (the rows of another view
// are dropped).
void enter_folders_view(AppState& state);
// Back to the Folders view with nothing kept, the filter cleared: a new tree.
void reset_views(ResultsViews& views) noexcept;

// Where the views' controls and the Files and Types columns sit in a Results layout.
struct ViewsLayout {
    Rect tabs[RESULTS_VIEW_COUNT];
    Rect all_types;  // zero unless the Files list shows one type
    Rect filter;     // zero when it has no room and is not in use
    Rect columns[VIEW_COLUMN_COUNT];
    std::int32_t columns_count = 0;  // 0 in the Folders view, whose columns are the layout's
};
ViewsLayout views_layout(const AppState& state, const Layout& layout);

// What lies under a point among the views' own targets (tabs, filter, the way back, the other views'
// column headers, the Types treemap); none when the generic hit test decides.
std::optional<HitTarget> views_hit_test(const AppState& state, const Layout& layout, std::int64_t x,
                                        std::int64_t y);

// The Types treemap: the categories, and inside the chosen one its types.
struct TypeCell {
    Rect rect;
    FileCategory category = FileCategory::Other;
    std::optional<std::uint64_t> row;  // a type's cell: the list row showing it, when shown
    bool is_category = false;
    std::string name;
    std::uint64_t size = 0;
};
std::vector<TypeCell> type_cells(const AppState& state, const Rect& area);
// The category opened in the Types treemap: the selected type's, else the one chosen, else the largest.
std::optional<FileCategory> opened_category(const AppState& state);

// What the Types list says above its rows: that its totals are those of the scan once a removal took
// off files whose types are not known; else nothing.
std::optional<std::string_view> types_note(const AppState& state);

// A last-write time as "2026-12-26 14:05" (UTC).
std::string format_modified(std::int64_t seconds);

// After a file row of the Files list was recycled: the tree and the lists follow.
void remove_file_from_views(AppState& state, WindowHost& host, const ListRow& row);
// The folder a row's item is directly inside: the Files list's own, else the folder in view.
NodeId row_folder(const AppState& state, const ListRow& row);

}  // namespace vesk::ui
