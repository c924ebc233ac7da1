#pragma once
// The rows of the two folder views.

#include <atomic>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/file_system.h"
#include "core/history/changes.h"
#include "core/native_path.h"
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

// The folder list's rows. They are kept as they were made: rows made whole (the sub-folders, and any
// rows given or added), then the listed files as the listing handed them over, each file a row of its
// own only when it is read. The list shows them through an order of indices: a sort moves four bytes a
// row instead of the rows, and what is known per row for sorting (its size, its rank in the name
// order) stays valid across sorts. Reading is a vector's, in the list order; a row is read by value.
// Every way of changing them gives them a new generation, unique across all instances, so whatever is
// computed from the rows and kept (the treemap's cells) is keyed by it and cannot be used for rows it
// was not computed from.
class ListRows {
public:
    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = ListRow;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = ListRow;

        // What `->` reads through: the row, made for the one access.
        struct Arrow {
            ListRow row;
            const ListRow* operator->() const noexcept { return &row; }
        };

        const_iterator() = default;
        ListRow operator*() const { return (*rows_)[at_]; }
        Arrow operator->() const { return {(*rows_)[at_]}; }
        ListRow operator[](difference_type d) const { return (*rows_)[at_ + static_cast<std::size_t>(d)]; }
        const_iterator& operator++() noexcept { return ++at_, *this; }
        const_iterator operator++(int) noexcept {
            const_iterator t = *this;
            ++at_;
            return t;
        }
        const_iterator& operator--() noexcept { return --at_, *this; }
        const_iterator operator--(int) noexcept {
            const_iterator t = *this;
            --at_;
            return t;
        }
        const_iterator& operator+=(difference_type d) noexcept {
            return at_ += static_cast<std::size_t>(d), *this;
        }
        const_iterator& operator-=(difference_type d) noexcept {
            return at_ -= static_cast<std::size_t>(d), *this;
        }
        friend const_iterator operator+(const_iterator i, difference_type d) noexcept { return i += d; }
        friend const_iterator operator+(difference_type d, const_iterator i) noexcept { return i += d; }
        friend const_iterator operator-(const_iterator i, difference_type d) noexcept { return i -= d; }
        friend difference_type operator-(const const_iterator& a, const const_iterator& b) noexcept {
            return static_cast<difference_type>(a.at_) - static_cast<difference_type>(b.at_);
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b) noexcept {
            return a.at_ == b.at_;
        }
        friend auto operator<=>(const const_iterator& a, const const_iterator& b) noexcept {
            return a.at_ <=> b.at_;
        }

    private:
        friend class ListRows;
        const_iterator(const ListRows* rows, std::size_t at) : rows_(rows), at_(at) {}
        const ListRows* rows_ = nullptr;
        std::size_t at_ = 0;
    };

    ListRows() = default;
    // The rows in the given order.
    ListRows(std::vector<ListRow> rows) : whole_(std::move(rows)), generation_(fresh_generation()) { made(); }
    // `rows`, then a row for each of `files`, whose share is of `parent_size`; in that order.
    ListRows(std::vector<ListRow> rows, std::vector<ListedFile> files, std::uint64_t parent_size)
        : whole_(std::move(rows)),
          files_(std::move(files)),
          parent_size_(parent_size),
          generation_(fresh_generation()) {
        made();
    }
    ListRows(const ListRows&) = default;  // the same rows: the same generation
    ListRows& operator=(const ListRows&) = default;
    ListRows(ListRows&& o) noexcept
        : whole_(std::move(o.whole_)),
          files_(std::move(o.files_)),
          parent_size_(o.parent_size_),
          order_(std::move(o.order_)),
          sizes_(std::move(o.sizes_)),
          name_ranks_(std::move(o.name_ranks_)),
          generation_(o.generation_) {
        o.emptied();
    }
    ListRows& operator=(ListRows&& o) noexcept {
        whole_ = std::move(o.whole_);
        files_ = std::move(o.files_);
        parent_size_ = o.parent_size_;
        order_ = std::move(o.order_);
        sizes_ = std::move(o.sizes_);
        name_ranks_ = std::move(o.name_ranks_);
        generation_ = o.generation_;
        o.emptied();
        return *this;
    }
    ListRows& operator=(std::vector<ListRow> rows) {
        whole_ = std::move(rows);
        files_.clear();
        made();
        changed();
        return *this;
    }

    std::size_t size() const noexcept { return order_.size(); }
    bool empty() const noexcept { return order_.empty(); }
    // Row i of the list order.
    ListRow operator[](std::size_t i) const { return made_row(order_[i]); }
    const_iterator begin() const noexcept { return {this, 0}; }
    const_iterator end() const noexcept { return {this, order_.size()}; }
    // The name and the size of row i of the list order, read without making the row.
    std::string_view name_at(std::size_t i) const noexcept { return made_name(order_[i]); }
    std::uint64_t size_at(std::size_t i) const noexcept { return sizes_[order_[i]]; }

    // The rows as they were made, which the list order indexes: whole_rows(), then files().
    std::span<const ListRow> whole_rows() const noexcept { return whole_; }
    std::span<const ListedFile> files() const noexcept { return files_; }
    // The row of a listed file.
    ListRow file_row(const ListedFile& f) const {
        return ListRow{std::nullopt, std::nullopt, f.name, f.path, f.size, file_share(f), false};
    }
    double file_share(const ListedFile& f) const { return share_of_parent(f.size, parent_size_); }
    ListRow made_row(std::size_t i) const {
        return i < whole_.size() ? whole_[i] : file_row(files_[i - whole_.size()]);
    }
    std::string_view made_name(std::size_t i) const noexcept {
        return i < whole_.size() ? std::string_view(whole_[i].name)
                                 : std::string_view(files_[i - whole_.size()].name);
    }
    // The list order: row i of the list is made_row(order()[i]).
    std::span<const std::uint32_t> order() const noexcept { return order_; }

    void clear() noexcept {
        whole_.clear();
        emptied();
    }
    void push_back(ListRow row) {
        // The files' rows are made whole first, so that the new row's index follows theirs.
        if (!files_.empty()) {
            whole_.reserve(whole_.size() + files_.size() + 1);
            for (const ListedFile& f : files_) whole_.push_back(file_row(f));
            files_.clear();
        }
        sizes_.push_back(row.size);
        whole_.push_back(std::move(row));
        order_.push_back(static_cast<std::uint32_t>(whole_.size() - 1));
        name_ranks_.clear();
        changed();
    }
    // Calls `edit` on every row made whole (the folders' rows among them) to change what the list
    // shows of it but not its size or name, which the order and the kept ranks were found from.
    template <class Edit>
    void edit_whole_rows(Edit edit) {
        for (ListRow& r : whole_) edit(r);
        changed();
    }
    // Shows the same rows in another order: `order` is a permutation of the made rows' indices.
    void reorder(std::vector<std::uint32_t> order) noexcept {
        order_ = std::move(order);
        changed();
    }

    // Every made row's place in the name order (equal names, equal ranks), once something has found
    // it; empty until then. It does not depend on the list order, so sorting keeps it.
    std::span<const std::uint32_t> name_ranks() const noexcept { return name_ranks_; }
    void set_name_ranks(std::vector<std::uint32_t> ranks) noexcept { name_ranks_ = std::move(ranks); }

    std::uint64_t generation() const noexcept { return generation_; }

private:
    static std::uint64_t fresh_generation() noexcept {
        static std::atomic<std::uint64_t> last{0};
        return last.fetch_add(1, std::memory_order_relaxed) + 1;
    }
    void changed() noexcept { generation_ = fresh_generation(); }
    void made() {
        const std::size_t n = whole_.size() + files_.size();
        order_.resize(n);
        for (std::size_t i = 0; i < n; ++i) order_[i] = static_cast<std::uint32_t>(i);
        sizes_.clear();
        sizes_.reserve(n);
        for (const ListRow& r : whole_) sizes_.push_back(r.size);
        for (const ListedFile& f : files_) sizes_.push_back(f.size);
        name_ranks_.clear();
    }
    void emptied() noexcept {
        whole_.clear();
        files_.clear();
        order_.clear();
        sizes_.clear();
        name_ranks_.clear();
        changed();
    }

    std::vector<ListRow> whole_;
    std::vector<ListedFile> files_;
    std::uint64_t parent_size_ = 0;
    std::vector<std::uint32_t> order_;
    std::vector<std::uint64_t> sizes_;  // by made row
    std::vector<std::uint32_t> name_ranks_;
    std::uint64_t generation_ = 0;  // 0: never changed, so empty
};

// The list rows read in place, in the list order, as the rows of the treemap. The treemap's cells are
// laid out from this only when the rows, the area or the DPI change, and kept until then, so painting
// and hit testing put a cell in one place.
inline TreemapRowSource treemap_rows(const ListRows& rows) {
    return [&rows](std::size_t i) { return TreemapRow{rows.name_at(i), rows.size_at(i)}; };
}
inline TreemapRowSource treemap_rows(std::span<const ListRow> rows) {
    return [rows](std::size_t i) { return TreemapRow{rows[i].name, rows[i].size}; };
}

}  // namespace vesk::ui
