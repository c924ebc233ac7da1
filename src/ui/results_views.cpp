/*
 * Switches the results between the folder list, the largest files and the file types, which share
 * state.list_rows. Leaving the folder list puts its rows, selection, scroll and error away in
 * state.views, and coming back restores them, or loads them afresh if a file was removed
 * meanwhile. The Files and Types rows are made from the tree's file statistics, then sorted and
 * filtered. Sorting changes only the order over the made rows, so a shown position has to go
 * through order() before it can index v.files or v.types.
 */
#include "ui/results_views.h"

#include <algorithm>
#include <utility>

#include "core/saturating.h"
#include "ui/app_state.h"
#include "ui/folder_views.h"
#include "ui/list_order.h"
#include "ui/scroll.h"
#include "ui/window_host.h"

namespace vesk::ui {
namespace {

// The name's units are used as they are when it has any; the text is converted only when there are
// none.
PlatformPath file_path(const ScanTree& tree, NodeId folder, const FolderName& name) {
    PlatformPath path = node_path(tree, folder);
    if (name.units().empty())
        tree.join_rule(path, path_from_text(name.text()));
    else
        tree.join_rule(path, name.units());
    return path;
}

// The result points into `stats` and holds only while its types stay unchanged. Null means that no
// such type is left.
const TypeStats* find_type(const FileStats& stats, const TypeChoice& choice) {
    for (const TypeStats& t : stats.types)
        if (t.other_extensions == choice.other_extensions && t.extension == choice.extension) return &t;
    return nullptr;
}

std::uint64_t root_size(const ScanTree& tree) {
    const Node* root = tree.node(tree.root);
    return root ? root->size : 0;
}

// The list order of the view's made rows by its sort column.
std::vector<std::uint32_t> view_order(const AppState& state) {
    const ResultsViews& v = state.views;
    const ListRows& rows = state.list_rows;
    const std::size_t n = rows.whole_rows().size();
    // Starts from the rows as they were made, not from the order shown now, so the result does not
    // depend on earlier sorts.
    std::vector<std::uint32_t> current(n);
    for (std::size_t i = 0; i < n; ++i) current[i] = static_cast<std::uint32_t>(i);
    // Holds one key per made row, in the same positions, or stays empty for the columns that sort
    // by text alone.
    std::vector<std::uint64_t> keys;
    RowNameOf name_of = [&rows](std::uint32_t i) { return rows.made_name(i); };
    bool descending = true;
    if (v.current == ResultsView::Files) {
        descending = v.files_descending;
        switch (v.files_sort) {
            case FileColumn::Name:
                break;
            case FileColumn::Folder:
                name_of = [&v](std::uint32_t i) { return std::string_view(v.files[i].folder_text); };
                break;
            case FileColumn::Size:
                for (const ListRow& r : rows.whole_rows()) keys.push_back(r.size);
                break;
            // Flipping the top bit lifts the times from 1970 on above the earlier ones: 0 becomes
            // 0x8000000000000000 and -1 becomes 0x7FFFFFFFFFFFFFFF. A plain cast would make -1 the
            // largest key.
            case FileColumn::Modified:
                // Signed seconds as unsigned keys in the same order.
                for (const FileEntry& f : v.files)
                    keys.push_back(static_cast<std::uint64_t>(f.modified) ^ (std::uint64_t{1} << 63));
                break;
        }
    } else {
        descending = v.types_descending;
        switch (v.types_sort) {
            case TypeColumn::Type:
                break;
            case TypeColumn::Size:
            // Every percentage is taken of the same total, so the sizes give the same order
            // without rounding.
            case TypeColumn::PercentOfTotal:
                for (const ListRow& r : rows.whole_rows()) keys.push_back(r.size);
                break;
            case TypeColumn::Files:
                for (const ListRow& r : rows.whole_rows()) keys.push_back(r.items.value_or(0));
                break;
        }
    }
    return sorted_order(current, keys, descending, name_of, {}).order;
}

// Orders the rows of the Files or Types list, keeping the selected one selected, and filters them.
void sort_view_rows(AppState& state) {
    show_all_rows(state);
    std::optional<std::uint32_t> selected;
    // The selection is a position in the shown order, while the made row's number survives
    // sorting. With the order 2, 0, 1 and position 0 selected, row 2 is remembered; after sorting
    // to 0, 1, 2 it is found at position 2.
    if (state.list_selection && *state.list_selection < state.list_rows.size())
        selected = state.list_rows.order()[*state.list_selection];
    state.list_rows.reorder(view_order(state));
    state.list_selection.reset();
    if (selected) {
        const auto order = state.list_rows.order();
        const auto at = std::find(order.begin(), order.end(), *selected);
        if (at != order.end()) state.list_selection = static_cast<std::uint64_t>(at - order.begin());
    }
    // Filtering comes last, so it works on the new order and with the selection already moved.
    apply_filter(state);
}

// The rows of the Files list, from the whole tree's largest files or from one type's.
void make_files_rows(AppState& state) {
    ResultsViews& v = state.views;
    v.files.clear();
    v.types.clear();
    std::vector<ListRow> rows;
    if (state.tree) {
        const ScanTree& tree = *state.tree;
        const FileStats& stats = tree.file_stats;
        const std::vector<LargeFile>* source = &stats.largest;
        if (v.type_filter) {
            const TypeStats* type = find_type(stats, *v.type_filter);
            // Gives `source` something to point to when the chosen type is no longer in the
            // statistics; the list is then empty.
            static const std::vector<LargeFile> none;
            source = type ? &type->largest : &none;
        }
        // The whole tree's size is the base even when one type is shown, so a file has the same
        // percentage in both lists.
        const std::uint64_t total = root_size(tree);
        rows.reserve(source->size());
        v.files.reserve(source->size());
        for (const LargeFile& f : *source) {
            // A file whose folder has left the tree gets neither a row nor an entry. The two are
            // added together, so the same index means the same file in both.
            if (!tree.node(f.folder)) continue;
            ListRow row;
            row.name = std::string(f.name.text());
            row.path = file_path(tree, f.folder, f.name);
            row.size = f.size;
            row.percent = share_of_parent(f.size, total);
            rows.push_back(std::move(row));
            v.files.push_back({f.folder, f.modified, path_to_text(node_path(tree, f.folder))});
        }
    }
    state.list_rows = ListRows(std::move(rows));
    state.list_error.reset();
    // The saved order belongs to the rows just replaced, and its numbers would point at other
    // rows.
    v.full_order.clear();
}

// Fills the rows and v.types in step, so a made row's number also finds its type. The rows carry
// no path, which is why move_to_recycle_bin does nothing for them.
void make_types_rows(AppState& state) {
    ResultsViews& v = state.views;
    v.files.clear();
    v.types.clear();
    std::vector<ListRow> rows;
    if (state.tree) {
        const std::uint64_t total = root_size(*state.tree);
        for (const TypeStats& t : state.tree->file_stats.types) {
            ListRow row;
            row.name = type_label(t.extension, t.other_extensions);
            row.size = t.size;
            row.percent = share_of_parent(t.size, total);
            row.items = t.files;
            rows.push_back(std::move(row));
            v.types.push_back({t.extension, t.other_extensions, t.category});
        }
    }
    state.list_rows = ListRows(std::move(rows));
    state.list_error.reset();
    v.full_order.clear();
}

// Puts the folder list away while another view is shown.
void keep_folder_list(AppState& state) {
    ResultsViews& v = state.views;
    // The list is put away unfiltered, since the filter text may change before it is shown again;
    // show_folders applies the filter of that moment.
    show_all_rows(state);
    v.folder_rows = std::move(state.list_rows);
    v.folder_selection = state.list_selection;
    v.folder_scroll = state.list_scroll;
    v.folder_error = std::move(state.list_error);
    // A moved-from optional still counts as holding a value, so it has to be emptied explicitly.
    state.list_error.reset();
}

// Finishes a newly made list. The old selection is dropped before sorting, because it is a
// position among other rows and sort_view_rows would carry it over to an unrelated one.
void shown(AppState& state) {
    state.list_selection.reset();
    set_list_scroll(state, 0);
    state.hover = HitTarget::nothing();
    state.list_has_focus = true;
    sort_view_rows(state);
    clamp_scrolls(state);
}

void show_other_view(AppState& state, WindowHost& host, ResultsView view) {
    show_view(state, view);
    host.invalidate();
}

void show_folders(AppState& state, WindowHost& host) {
    ResultsViews& v = state.views;
    if (v.current == ResultsView::Folders) return;
    v.current = ResultsView::Folders;
    v.files.clear();
    v.types.clear();
    v.full_order.clear();
    state.hover = HitTarget::nothing();
    state.list_has_focus = true;
    // A file was removed from another view, so the rows put away may still list it; the folder is
    // read again instead.
    if (v.folder_rows_stale) {
        v.folder_rows_stale = false;
        v.folder_rows.clear();
        state.list_rows.clear();
        if (state.tree) load_folder_list(state, *host.file_system(), state.folder_in_view);
    } else {
        state.list_rows = std::move(v.folder_rows);
        state.list_selection = v.folder_selection;
        state.list_error = std::move(v.folder_error);
        state.list_scroll = v.folder_scroll;
        apply_filter(state);
    }
    v.folder_error.reset();
    v.folder_selection.reset();
    clamp_scrolls(state);
    host.invalidate();
}

}  // namespace

void show_view(AppState& state, ResultsView view) {
    if (!shows_results(state) || view == ResultsView::Folders) return;
    ResultsViews& v = state.views;
    // Only the folder list is put away. Doing this on the way from Files to Types would overwrite
    // the kept folder rows with file rows.
    if (v.current == ResultsView::Folders) keep_folder_list(state);
    v.current = view;
    if (view == ResultsView::Files)
        make_files_rows(state);
    else
        make_types_rows(state);
    shown(state);
}

std::string_view category_label(FileCategory category) noexcept {
    switch (category) {
        case FileCategory::Video:
            return "Video";
        case FileCategory::Audio:
            return "Audio";
        case FileCategory::Images:
            return "Images";
        case FileCategory::Documents:
            return "Documents";
        case FileCategory::Archives:
            return "Archives";
        case FileCategory::DiskImages:
            return "Disk images";
        case FileCategory::Programs:
            return "Programs";
        case FileCategory::Code:
            return "Code and text";
        // Leaves the switch for the return below, which also covers a value that is no enumerator.
        case FileCategory::Other:
            break;
    }
    return "Other";
}

std::string type_label(std::string_view extension, bool other_extensions) {
    if (other_extensions) return std::string(OTHER_EXTENSIONS);
    if (extension.empty()) return std::string(NO_EXTENSION);
    return "." + std::string(extension);
}

void switch_view(AppState& state, WindowHost& host, ResultsView view) {
    if (!shows_results(state)) return;
    if (view == ResultsView::Folders) return show_folders(state, host);
    // Choosing Files means all files, so the type is dropped and the list is rebuilt even if Files
    // is already shown. Types when already shown returns below and keeps its selection and scroll.
    if (view == ResultsView::Files) state.views.type_filter.reset();
    if (view == state.views.current && view == ResultsView::Types) return;
    show_other_view(state, host, view);
}

void show_type_files(AppState& state, WindowHost& host, const TypeChoice& type) {
    if (!shows_results(state)) return;
    state.views.type_filter = type;
    show_other_view(state, host, ResultsView::Files);
}

void show_all_types(AppState& state, WindowHost& host) {
    if (!shows_results(state)) return;
    // The type just seen stays selected among all types.
    const std::optional<TypeChoice> seen = std::exchange(state.views.type_filter, std::nullopt);
    show_other_view(state, host, ResultsView::Types);
    if (!seen) return;
    const ResultsViews& v = state.views;
    // Searches the shown rows only; if the text filter hides the type, nothing gets selected.
    for (std::uint64_t i = 0; i < state.list_rows.size(); ++i) {
        const TypeEntry& t = v.types[state.list_rows.order()[i]];
        if (t.extension == seen->extension && t.other_extensions == seen->other_extensions) {
            state.list_selection = i;
            ensure_list_row_visible(state, i);
            break;
        }
    }
}

// False means the column was not taken: the folder list is shown, or there is no such column.
// Choosing the current column again turns its direction round, so Name goes from A first to Z
// first.
bool sort_other_view(AppState& state, WindowHost& host, std::uint8_t column) {
    ResultsViews& v = state.views;
    if (v.current == ResultsView::Folders || column >= VIEW_COLUMN_COUNT) return false;
    // A new column starts largest (or newest) first; names and folders start from A.
    if (v.current == ResultsView::Files) {
        const auto c = static_cast<FileColumn>(column);
        v.files_descending =
            c == v.files_sort ? !v.files_descending : c == FileColumn::Size || c == FileColumn::Modified;
        v.files_sort = c;
    } else {
        const auto c = static_cast<TypeColumn>(column);
        v.types_descending = c == v.types_sort ? !v.types_descending : c != TypeColumn::Type;
        v.types_sort = c;
    }
    sort_view_rows(state);
    if (state.list_selection) ensure_list_row_visible(state, *state.list_selection);
    clamp_scrolls(state);
    state.hover = HitTarget::nothing();
    host.invalidate();
    return true;
}

// True means the row belonged to the Types view, even when the index is out of range and nothing
// opens. False leaves the row to the caller.
bool open_view_row(AppState& state, WindowHost& host, std::uint64_t index) {
    const ResultsViews& v = state.views;
    if (v.current != ResultsView::Types) return false;
    if (index >= state.list_rows.size()) return true;
    const std::uint32_t made = state.list_rows.order()[index];
    if (made >= v.types.size()) return true;
    const TypeEntry& t = v.types[made];
    // `t` refers into v.types, which the switch to Files clears, so it must not be used after this
    // call.
    show_type_files(state, host, TypeChoice{t.extension, t.other_extensions});
    return true;
}

void on_view_control(AppState& state, WindowHost& host, std::uint8_t id) {
    if (!shows_results(state)) return;
    // The ids below RESULTS_VIEW_COUNT are the views' own enum values. The category cells are
    // numbered the same way from CONTROL_CATEGORY_CELL on, so that id plus 2 is the category with
    // the value 2. Reordering either enum changes what the controls do.
    if (id < RESULTS_VIEW_COUNT) return switch_view(state, host, static_cast<ResultsView>(id));
    if (id == CONTROL_FILTER) return focus_filter(state, host);
    if (id == CONTROL_ALL_TYPES) return show_all_types(state, host);
    if (id >= CONTROL_CATEGORY_CELL && id < CONTROL_CATEGORY_CELL + FILE_CATEGORY_COUNT) {
        state.views.chosen_category = static_cast<FileCategory>(id - CONTROL_CATEGORY_CELL);
        state.list_selection.reset();
        host.invalidate();
    }
}

// Unlike show_folders, this throws the put-away folder list away instead of restoring it.
// state.list_rows still holds the other view's rows afterwards, so the caller has to load a
// folder's rows.
void enter_folders_view(AppState& state) {
    ResultsViews& v = state.views;
    if (v.current == ResultsView::Folders) return;
    v.current = ResultsView::Folders;
    v.folder_rows.clear();
    v.folder_rows_stale = false;
    v.folder_selection.reset();
    v.folder_error.reset();
    v.files.clear();
    v.types.clear();
    v.full_order.clear();
}

// Clears what belongs to one set of results, the filter text included. The sort columns and
// directions of Files and Types are left alone and carry over to the next results.
void reset_views(ResultsViews& views) noexcept {
    views.current = ResultsView::Folders;
    views.folder_rows.clear();
    views.folder_selection.reset();
    views.folder_scroll = 0;
    views.folder_error.reset();
    views.folder_rows_stale = false;
    views.files.clear();
    views.types.clear();
    views.type_filter.reset();
    views.chosen_category.reset();
    views.full_order.clear();
    views.filter.clear();
    views.filter_focused = false;
    views.pending_surrogate = 0;
}

std::optional<std::string_view> types_note(const AppState& state) {
    if (state.views.current != ResultsView::Types || !state.tree ||
        state.tree->file_stats.type_totals_current)
        return std::nullopt;
    return TOTALS_OF_SCAN;
}

NodeId row_folder(const AppState& state, const ListRow& row) {
    const ResultsViews& v = state.views;
    if (v.current != ResultsView::Files || row.is_folder) return state.folder_in_view;
    // The row is found by its path, since a ListRow copy doesn't know its position. If no shown
    // row has that path, the folder in view is the answer.
    for (std::uint64_t i = 0; i < state.list_rows.size(); ++i) {
        const std::uint32_t made = state.list_rows.order()[i];
        if (made < v.files.size() && state.list_rows.whole_rows()[made].path == row.path)
            return v.files[made].folder;
    }
    return state.folder_in_view;
}

void remove_file_from_views(AppState& state, WindowHost& host, const ListRow& row) {
    if (!state.tree) return;
    ScanTree& tree = *state.tree;
    // Looked up first, because it is read from v.files, which make_files_rows rebuilds below.
    const NodeId folder = row_folder(state, row);
    remove_file_from_stats(tree.file_stats, folder, row.name, row.size);
    // As from the folder list: the folder's own files are counted again from a fresh listing.
    ListFilesResult files = host.file_system()->list_files(node_path(tree, folder));
    if (files) {
        std::uint64_t bytes = 0;
        for (const ListedFile& f : files.value()) bytes = sat_add(bytes, f.size);
        set_own_files(tree, folder, bytes, files.value().size());
    } else if (const Node* node = tree.node(folder)) {
        // The listing failed, so only the row's size is taken off. It is capped at the folder's
        // own size, because the unsigned totals would wrap if more were subtracted.
        remove_file_bytes(tree, folder, std::min(row.size, node->own_size));
    }
    state.views.folder_rows_stale = true;
    rebuild_tree_rows(state);
    // Made again from the corrected statistics, so the removed file is gone and the percentages
    // follow the new total. shown then clears the selection and scrolls to the top.
    make_files_rows(state);
    shown(state);
    host.invalidate();
}

}  // namespace vesk::ui
