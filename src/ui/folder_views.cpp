#include "ui/folder_views.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <string>
#include <vector>

#include "core/unicode.h"
#include "ui/commands.h"
#include "ui/layout.h"
#include "ui/scroll.h"

namespace vesk::ui {
namespace {

constexpr char kListError[] = "Couldn't list the files in this folder.";

Rect pane_rows(const AppState& state, bool list) {
    const Layout layout = compute_layout(state, state.client_width, state.client_height);
    return list ? layout.list_rows : layout.tree_rows;
}

int compare_bytes(std::string_view a, std::string_view b) {
    const int c = a.compare(b);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

// Every numeric column as one unsigned key in the column's order: the percentages' bits made
// monotonic, with every NaN below every number and -0 equal to 0.
std::uint64_t numeric_key(ListColumn column, std::uint64_t size, double percent, std::uint64_t items) {
    switch (column) {
        case ListColumn::Size:
            return size;
        case ListColumn::PercentOfParent: {
            if (std::isnan(percent)) return 0;
            const double v = percent == 0 ? 0.0 : percent;
            std::uint64_t bits;
            std::memcpy(&bits, &v, sizeof bits);
            return (bits >> 63) ? ~bits : bits | (std::uint64_t{1} << 63);
        }
        default:
            return items;
    }
}

// Sorts indices by name: the lower-case key, then the name's bytes, then the index. Both strings of
// every entry are copied side by side into one buffer and the key's first sixteen bytes into the
// record, so the comparisons never reach the scattered rows; the buffers are kept for the next call
// (the runs of equal numeric keys).
class NameOrder {
public:
    template <class NameOf>
    void sort(std::span<std::uint32_t> indices, const NameOf& name_of, bool descending) {
        std::size_t bytes = 0;
        for (const std::uint32_t i : indices) bytes += name_of(i).size();
        text_.clear();
        text_.reserve(2 * bytes + 64);  // a lower-case key grows only for a few characters
        texts_.clear();
        texts_.reserve(indices.size());
        records_.clear();
        records_.reserve(indices.size());
        for (const std::uint32_t i : indices) {
            const std::string_view name = name_of(i);
            const std::size_t at = text_.size();
            append_lower_full(text_, name);
            const auto key_len = static_cast<std::uint32_t>(text_.size() - at);
            text_.append(name);
            const char* key = text_.data() + at;
            const auto byte = [&](std::uint32_t k) -> std::uint64_t {
                return k < key_len ? static_cast<unsigned char>(key[k]) : 0u;
            };
            // Big-endian, zero padded: unequal prefixes order as the keys' bytes do.
            Record r{0, 0, static_cast<std::uint32_t>(texts_.size()), i};
            for (std::uint32_t k = 0; k < kPrefix / 2; ++k) r.high = (r.high << 8) | byte(k);
            for (std::uint32_t k = kPrefix / 2; k < kPrefix; ++k) r.low = (r.low << 8) | byte(k);
            const bool name_is_key = name.size() == key_len && std::memcmp(key, name.data(), key_len) == 0;
            texts_.push_back({at, key_len, static_cast<std::uint32_t>(name.size()), name_is_key});
            records_.push_back(r);
        }
        const Texts* texts = texts_.data();
        const char* base = text_.data();
        std::sort(records_.begin(), records_.end(), [=](const Record& a, const Record& b) {
            int c;
            if (a.high != b.high) {
                c = a.high < b.high ? -1 : 1;
            } else if (a.low != b.low) {
                c = a.low < b.low ? -1 : 1;
            } else {
                c = compare_tail(base, texts[a.texts], texts[b.texts]);
            }
            if (descending) c = -c;
            return c != 0 ? c < 0 : a.index < b.index;
        });
        for (std::size_t k = 0; k < indices.size(); ++k) indices[k] = records_[k].index;
    }

private:
    static constexpr std::uint32_t kPrefix = 16;
    struct Record {
        std::uint64_t high, low;  // the key's first sixteen bytes
        std::uint32_t texts;      // in texts_
        std::uint32_t index;
    };
    struct Texts {
        std::size_t at;  // of the key in text_; the name follows it
        std::uint32_t key_len;
        std::uint32_t name_len;
        bool name_is_key;  // the name is its own lower-case form
    };

    // The order of two entries whose keys' prefixes are equal.
    static int compare_tail(const char* base, const Texts& a, const Texts& b) {
        int c;
        if (a.key_len <= kPrefix && b.key_len <= kPrefix) {
            // Equal padded prefixes: the shorter key is a prefix of the longer.
            c = a.key_len < b.key_len ? -1 : a.key_len > b.key_len ? 1 : 0;
        } else {
            c = compare_bytes({base + a.at, a.key_len}, {base + b.at, b.key_len});
        }
        if (c != 0 || (a.name_is_key && b.name_is_key)) return c;
        return compare_bytes({base + a.at + a.key_len, a.name_len}, {base + b.at + b.key_len, b.name_len});
    }

    std::string text_;
    std::vector<Texts> texts_;
    std::vector<Record> records_;
};

// The list order of `n` entries as indices: a stable sort by the column, ties of the numeric columns
// by name ascending. `name_of(i)` is entry i's name, `key_of(i)` its numeric_key for the column. The
// index as the last key makes std::sort's order the stable one.
template <class NameOf, class KeyOf>
std::vector<std::uint32_t> list_order(std::size_t n, ListColumn column, bool descending,
                                      const NameOf& name_of, const KeyOf& key_of) {
    std::vector<std::uint32_t> order(n);
    std::iota(order.begin(), order.end(), std::uint32_t{0});
    NameOrder by_name;
    if (column == ListColumn::Name) {
        by_name.sort(order, name_of, descending);
        return order;
    }
    struct Keyed {
        std::uint64_t key;
        std::uint32_t index;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(n);
    for (std::uint32_t i = 0; i < n; ++i) keyed.push_back({key_of(i), i});
    std::sort(keyed.begin(), keyed.end(), [descending](const Keyed& a, const Keyed& b) {
        if (a.key != b.key) return descending ? a.key > b.key : a.key < b.key;
        return a.index < b.index;
    });
    for (std::size_t i = 0; i < n; ++i) order[i] = keyed[i].index;
    // Equal keys go by name ascending; only their rows need a lower-case key.
    for (std::size_t first = 0; first < n;) {
        std::size_t last = first + 1;
        while (last < n && keyed[last].key == keyed[first].key) ++last;
        if (last - first > 1) by_name.sort(std::span(order).subspan(first, last - first), name_of, false);
        first = last;
    }
    return order;
}

}  // namespace

void sort_list_rows(std::span<ListRow> rows, ListColumn column, bool descending) {
    // The rows are large and scattered: the order is found on compact records and applied once.
    const std::size_t n = rows.size();
    const std::vector<std::uint32_t> order = list_order(
        n, column, descending, [rows](std::uint32_t i) -> std::string_view { return rows[i].name; },
        [rows, column](std::uint32_t i) {
            const ListRow& r = rows[i];
            return numeric_key(column, r.size, r.percent, r.items.value_or(0));
        });
    // Rows move into place along the permutation's cycles: each once, with no second array of rows.
    std::vector<bool> placed(n, false);
    for (std::size_t start = 0; start < n; ++start) {
        if (placed[start] || order[start] == start) continue;
        ListRow held = std::move(rows[start]);
        std::size_t at = start;
        while (order[at] != start) {
            rows[at] = std::move(rows[order[at]]);
            placed[at] = true;
            at = order[at];
        }
        rows[at] = std::move(held);
        placed[at] = true;
    }
}

bool same_path(PlatformPathView a, PlatformPathView b) {
    const auto next = [](PlatformPathView& p) {
        const auto is_sep = [](PathChar c) { return c == PathChar('/') || c == PathChar('\\'); };
        for (;;) {
            while (!p.empty() && is_sep(p.front())) p.remove_prefix(1);
            std::size_t n = 0;
            while (n < p.size() && !is_sep(p[n])) ++n;
            PlatformPathView part = p.substr(0, n);
            p.remove_prefix(n);
            if (part.size() == 1 && part[0] == PathChar('.')) continue;
            return part;
        }
    };
    // A leading separator (a rooted path) is a component of its own.
    const auto rooted = [](PlatformPathView p) {
        return !p.empty() && (p.front() == PathChar('/') || p.front() == PathChar('\\'));
    };
    if (rooted(a) != rooted(b)) return false;
    for (;;) {
        const PlatformPathView x = next(a), y = next(b);
        if (x != y) return false;
        if (x.empty()) return true;
    }
}

void rebuild_tree_rows(AppState& state) {
    state.tree_rows.clear();
    if (!state.tree) return;
    const ScanTree& tree = *state.tree;
    std::vector<std::pair<NodeId, std::uint64_t>> stack{{tree.root, 0}};
    while (!stack.empty() && state.tree_rows.size() < MAX_TREE_ROWS) {
        const auto [id, depth] = stack.back();
        stack.pop_back();
        const Node* node = tree.node(id);
        if (!node) continue;
        if (node->children.empty()) {
            state.tree_rows.push_back({id, depth, false, false});
            continue;
        }
        const bool open = state.expanded.contains(id);
        state.tree_rows.push_back({id, depth, true, open});
        if (!open) continue;
        for (auto it = node->children.rbegin(); it != node->children.rend(); ++it)
            if (*it < tree.nodes.size()) stack.push_back({*it, depth + 1});
    }
}

void clamp_scrolls(AppState& state) {
    const Layout layout = compute_layout(state, state.client_width, state.client_height);
    set_tree_scroll(state, clamp_scroll(state.tree_scroll, state.tree_rows.size(), tree_row_height(state.dpi),
                                        layout.tree_rows));
    set_list_scroll(state, clamp_scroll(state.list_scroll, state.list_rows.size(), list_row_height(state.dpi),
                                        layout.list_rows));
}

void ensure_list_row_visible(AppState& state, std::uint64_t index) {
    const Rect rows = pane_rows(state, true);
    if (rows.height() <= 0) return;
    set_list_scroll(state, scroll_into_view(index, state.list_rows.size(), list_row_height(state.dpi), rows,
                                            state.list_scroll));
}

void ensure_tree_node_visible(AppState& state, NodeId node) {
    const auto it = std::find_if(state.tree_rows.begin(), state.tree_rows.end(),
                                 [node](const TreeRow& r) { return r.node == node; });
    if (it == state.tree_rows.end()) return;
    const Rect rows = pane_rows(state, false);
    if (rows.height() <= 0) return;
    const auto index = static_cast<std::uint64_t>(it - state.tree_rows.begin());
    set_tree_scroll(state, scroll_into_view(index, state.tree_rows.size(), tree_row_height(state.dpi), rows,
                                            state.tree_scroll));
}

void load_folder_list(AppState& state, const FileSystem& fs, NodeId node) {
    if (!state.tree) return;
    const ScanTree& tree = *state.tree;
    const Node* folder = tree.node(node);
    if (!folder) return;

    std::vector<ListedFile> files;
    ListFilesResult listing = fs.list_files(node_path(tree, node));
    if (listing) {
        files = std::move(listing).value();
        state.list_error.reset();
    } else {
        state.list_error = kListError;
    }

    // The rows are made once, already in the list order found from their sources.
    std::vector<const Node*> children;
    std::vector<NodeId> child_ids;
    children.reserve(folder->children.size());
    child_ids.reserve(folder->children.size());
    for (NodeId id : folder->children) {
        const Node* child = tree.node(id);
        if (!child) continue;
        children.push_back(child);
        child_ids.push_back(id);
    }
    const std::size_t folders = children.size();
    const ListColumn column = state.sort_column;
    const std::vector<std::uint32_t> order = list_order(
        folders + files.size(), column, state.sort_descending,
        [&](std::uint32_t i) -> std::string_view {
            return i < folders ? children[i]->name()
                               : std::string_view(files[i - folders].name);
        },
        [&](std::uint32_t i) {
            if (i < folders) {
                const Node& c = *children[i];
                return numeric_key(column, c.size, share_of_parent(c.size, folder->size), items(c));
            }
            const ListedFile& f = files[i - folders];
            return numeric_key(column, f.size, share_of_parent(f.size, folder->size), 0);
        });

    std::vector<ListRow> rows;
    rows.reserve(order.size());
    for (std::size_t k = 0; k < order.size(); ++k) {
        // The sources are read in the list order, which is scattered: ask for them ahead.
        constexpr std::size_t kAhead = 8;
        if (k + kAhead < order.size() && order[k + kAhead] >= folders)
            __builtin_prefetch(&files[order[k + kAhead] - folders]);
        const std::uint32_t i = order[k];
        if (i < folders) {
            const Node& child = *children[i];
            const NodeId id = child_ids[i];
            rows.push_back(ListRow{id, items(child), std::string(child.name()), node_path(tree, id), child.size,
                                   share_of_parent(child.size, folder->size), true});
        } else {
            ListedFile& f = files[i - folders];
            rows.push_back(ListRow{std::nullopt, std::nullopt, std::move(f.name), std::move(f.path), f.size,
                                   share_of_parent(f.size, folder->size), false});
        }
    }
    state.list_rows = std::move(rows);
    state.list_selection.reset();
    state.hover = HitTarget::nothing();
    clamp_scrolls(state);
}

void select_folder(AppState& state, WindowHost& host, NodeId node) {
    if (!state.tree || !state.tree->node(node)) return;
    for (std::optional<NodeId> up = parent_of(*state.tree, node); up; up = parent_of(*state.tree, *up))
        state.expanded.insert(*up);
    const bool changed = node != state.folder_in_view;
    state.folder_in_view = node;
    state.tree_selection = node;
    if (changed) {
        set_list_scroll(state, 0);
        load_folder_list(state, *host.file_system(), node);
    }
    rebuild_tree_rows(state);
    ensure_tree_node_visible(state, node);
    clamp_scrolls(state);
    host.invalidate();
}

namespace {

// After an expansion change: the rows move under the mouse, so nothing is hovered until it moves.
void expansion_changed(AppState& state, WindowHost& host) {
    rebuild_tree_rows(state);
    state.hover = HitTarget::nothing();
    clamp_scrolls(state);
    host.invalidate();
}

}  // namespace

void expand(AppState& state, WindowHost& host, NodeId node) {
    state.expanded.insert(node);
    expansion_changed(state, host);
}

void collapse(AppState& state, WindowHost& host, NodeId node) {
    state.expanded.erase(node);
    expansion_changed(state, host);
}

void set_sort(AppState& state, WindowHost& host, ListColumn column) {
    if (column == state.sort_column) {
        state.sort_descending = !state.sort_descending;
    } else {
        state.sort_column = column;
        state.sort_descending = column != ListColumn::Name;
    }
    std::optional<NodeId> selected_node;
    std::optional<PlatformPath> selected_path;
    if (state.list_selection && *state.list_selection < state.list_rows.size()) {
        const ListRow& row = state.list_rows[*state.list_selection];
        if (row.is_folder && row.node) {
            selected_node = row.node;
        } else {
            selected_path = row.path;
        }
    }
    sort_list_rows(state.list_rows.edit(), state.sort_column, state.sort_descending);
    state.list_selection.reset();
    if (selected_node || selected_path) {
        for (std::size_t i = 0; i < state.list_rows.size(); ++i) {
            const ListRow& row = state.list_rows[i];
            const bool same = selected_node ? row.is_folder && row.node == selected_node
                                            : !row.is_folder && same_path(row.path, *selected_path);
            if (same) {
                state.list_selection = i;
                ensure_list_row_visible(state, i);
                break;
            }
        }
    }
    const Rect rows = pane_rows(state, true);
    set_list_scroll(
        state, clamp_scroll(state.list_scroll, state.list_rows.size(), list_row_height(state.dpi), rows));
    state.hover = HitTarget::nothing();
    host.invalidate();
}

void open_list_row(AppState& state, WindowHost& host, std::uint64_t index) {
    if (index >= state.list_rows.size()) return;
    const ListRow& row = state.list_rows[index];
    if (row.is_folder && row.node) {
        state.list_has_focus = true;
        select_folder(state, host, *row.node);
        return;
    }
    const PlatformPath path = row.path;  // the row may not survive a re-entrant message
    show_reveal(host, path);
}

}  // namespace vesk::ui
