#pragma once
// What lies under a point of the window: the result of hit testing and the stored hover target.

#include <cstdint>

#include "ui/buttons.h"

namespace vesk::ui {

enum class HitKind : std::uint8_t {
    Nothing = 0,
    Button = 1,
    ColumnHeader = 2,
    ListRow = 3,
    TreeRow = 4,
    TreemapCell = 5,
    ViewControl = 6,      // the views' tabs, filter box and Types treemap categories (ui/results_views.h)
    SmallerItems = 7,     // the treemap's aggregate cell; the index is the largest row it stands for
    UnreadableCount = 8,  // the status line's count of folders that could not be read
    WelcomeEntry = 9,     // a drive or recent folder of the welcome screen, by its place in the layout
};

// The columns of the folder list, left to right: what the list is sorted by and the id of a column
// header's hit target.
enum class ListColumn : std::uint8_t {
    Name = 0,
    Size = 1,
    PercentOfParent = 2,
    Items = 3,
    Change = 4,  // shown between Size and % of Parent, only when a previous scan of the root exists
};

inline constexpr std::uint8_t LIST_COLUMN_COUNT = 5;

struct HitTarget {
    HitKind kind = HitKind::Nothing;
    std::uint8_t id = 0;      // a ButtonId for buttons, a ListColumn for column headers
    std::uint64_t index = 0;  // row index for list and tree rows; the list row shown, for treemap cells

    static constexpr HitTarget nothing() noexcept { return {}; }
    static constexpr HitTarget button(ButtonId b) noexcept {
        return {HitKind::Button, static_cast<std::uint8_t>(b), 0};
    }
    static constexpr HitTarget column(ListColumn c) noexcept {
        return {HitKind::ColumnHeader, static_cast<std::uint8_t>(c), 0};
    }
    static constexpr HitTarget list_row(std::uint64_t i) noexcept { return {HitKind::ListRow, 0, i}; }
    static constexpr HitTarget tree_row(std::uint64_t i) noexcept { return {HitKind::TreeRow, 0, i}; }
    static constexpr HitTarget treemap_cell(std::uint64_t row) noexcept {
        return {HitKind::TreemapCell, 0, row};
    }
    static constexpr HitTarget smaller_items(std::uint64_t first_row) noexcept {
        return {HitKind::SmallerItems, 0, first_row};
    }
    static constexpr HitTarget welcome_entry(std::uint64_t i) noexcept {
        return {HitKind::WelcomeEntry, 0, i};
    }

    // Only the field that names the target takes part: id for buttons and headers, index for rows and
    // cells, nothing else for Nothing.
    friend constexpr bool operator==(const HitTarget& a, const HitTarget& b) noexcept {
        if (a.kind != b.kind) return false;
        switch (a.kind) {
            case HitKind::Button:
            case HitKind::ColumnHeader:
            case HitKind::ViewControl:
                return a.id == b.id;
            case HitKind::ListRow:
            case HitKind::TreeRow:
            case HitKind::TreemapCell:
            case HitKind::SmallerItems:
            case HitKind::WelcomeEntry:
                return a.index == b.index;
            case HitKind::Nothing:
            case HitKind::UnreadableCount:
                break;
        }
        return true;
    }
};

}  // namespace vesk::ui
