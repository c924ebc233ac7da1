#pragma once
// The rows of the two folder views.

#include <atomic>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/history/changes.h"
#include "core/platform_path.h"
#include "core/scan_tree.h"
#include "core/squarify.h"

namespace vesk::ui {

// One visible line of the folder tree.
struct TreeRow {
    NodeId node = 0;
    std::uint64_t depth = 0;  // 0 for the root
    bool has_children = false;
    bool expanded = false;  // its children follow as rows

    friend bool operator==(const TreeRow&, const TreeRow&) = default;
};

// One line of the folder list: a child folder of the folder in view, or a file directly inside it.
struct ListRow {
    std::optional<NodeId> node;          // absent for a file
    std::optional<std::uint64_t> items;  // child folders plus files directly inside; absent for a file
    std::string name;
    PlatformPath path;
    std::uint64_t size = 0;
    double percent = 0;  // of the folder in view's total size; 0 when that total is 0
    bool is_folder = false;
    FolderChange change = {};  // since the previous scan; Unchanged for files and without a previous scan
};

// The list rows read in place as the rows of the treemap. The treemap's cells are laid out from this
// (once per change of the rows, see ui/treemap_cells.h), so painting and hit testing put a cell in one place.
inline TreemapRowSource treemap_rows(std::span<const ListRow> rows) {
    return [rows](std::size_t i) { return TreemapRow{rows[i].name, rows[i].size}; };
}

// The folder list's rows. Reading is a vector's; every way of changing them gives them a new
// generation, unique across all instances, so whatever is computed from the rows and kept (the
// treemap's cells) is keyed by it and cannot be used for rows it was not computed from.
class ListRows {
public:
    ListRows() = default;
    ListRows(std::vector<ListRow> rows) : rows_(std::move(rows)), generation_(fresh_generation()) {}
    ListRows(const ListRows&) = default;  // the same rows: the same generation
    ListRows& operator=(const ListRows&) = default;
    ListRows(ListRows&& o) noexcept : rows_(std::move(o.rows_)), generation_(o.generation_) { o.changed(); }
    ListRows& operator=(ListRows&& o) noexcept {
        rows_ = std::move(o.rows_);
        generation_ = o.generation_;
        o.changed();
        return *this;
    }
    ListRows& operator=(std::vector<ListRow> rows) {
        rows_ = std::move(rows);
        changed();
        return *this;
    }

    std::size_t size() const noexcept { return rows_.size(); }
    bool empty() const noexcept { return rows_.empty(); }
    const ListRow& operator[](std::size_t i) const noexcept { return rows_[i]; }
    const ListRow* data() const noexcept { return rows_.data(); }
    auto begin() const noexcept { return rows_.begin(); }
    auto end() const noexcept { return rows_.end(); }
    operator std::span<const ListRow>() const noexcept { return rows_; }

    void clear() noexcept {
        rows_.clear();
        changed();
    }
    void push_back(ListRow row) {
        rows_.push_back(std::move(row));
        changed();
    }
    // The rows to change in place (to sort them); they count as changed from here on.
    std::span<ListRow> edit() noexcept {
        changed();
        return rows_;
    }

    std::uint64_t generation() const noexcept { return generation_; }

private:
    static std::uint64_t fresh_generation() noexcept {
        static std::atomic<std::uint64_t> last{0};
        return last.fetch_add(1, std::memory_order_relaxed) + 1;
    }
    void changed() noexcept { generation_ = fresh_generation(); }

    std::vector<ListRow> rows_;
    std::uint64_t generation_ = 0;  // 0: never changed, so empty
};

}  // namespace vesk::ui
