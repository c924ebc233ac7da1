/*
 * Checks how the folder list and the tree rows are filled, ordered and kept in step as a user
 * sorts, selects, expands and opens things. The sorting tests build rows by hand and hold the
 * result against fixed orders or against a second way of sorting. Most of the others scan a small
 * text listing through the Results fixture, then call the functions under test on its AppState and
 * fake host. Steps within a test share that one state, so each builds on what the last left behind
 * and their order matters. Two tests build a ScanTree directly, for shapes too deep or too wide to
 * write as a listing.
 */
#include "ui/folder_views.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/unicode.h"
#include "results_fixture.h"
#include "ui/hit_target.h"
#include "ui/layout.h"
#include "ui/scan_lifecycle.h"

namespace vesk::ui {
namespace {

using testing::FakeFileSystem;
using testing::FakeWindowHost;
using testing::Results;

// A file has neither a node nor an item count. That is why the Items order takes it as 0 and why a
// selected file has to be found again by its path.
ListRow file_row(std::string name, std::uint64_t size, double percent = 0) {
    return ListRow{std::nullopt, std::nullopt, name, path_from_text(name), size, percent, false};
}
// The arguments run size then items, while ListRow holds the item count second and the size later.
// The percent stays 0 until a test sets it.
ListRow folder_row(NodeId id, std::string name, std::uint64_t size, std::uint64_t items) {
    return ListRow{id, items, name, path_from_text(name), size, 0, true};
}
std::vector<std::string> names_of(const std::vector<ListRow>& rows) {
    std::vector<std::string> out;
    for (const ListRow& r : rows) out.push_back(r.name);
    return out;
}

// Ties fall back to the name: first its lower-case form, then its bytes. A.txt and a.txt share the
// lower-case form, so the byte of the capital, the smaller one, puts A.txt first.
TEST(SortListRows, ByEachColumnWithNameTies) {
    const std::vector<ListRow> rows = {
        file_row("b", 10, 20),        file_row("a.txt", 5, 10),
        file_row("A.txt", 5, 10),     folder_row(3, "\u00C9t\u00E9", 7, 9),
        folder_row(4, "zeta", 10, 2),
    };
    struct Case {
        ListColumn column;
        bool descending;
        std::vector<std::string> order;
    };
    using enum ListColumn;
    // Descending turns the name order round only when Name is the sorted column. There a.txt comes
    // before A.txt, but under descending Size the two 5-byte files still stand as A.txt, a.txt.
    const Case cases[] = {
        {Name, false, {"A.txt", "a.txt", "b", "zeta", "\u00C9t\u00E9"}},  // é after every ASCII letter
        {Name, true, {"\u00C9t\u00E9", "zeta", "b", "a.txt", "A.txt"}},
        {Size, true, {"b", "zeta", "\u00C9t\u00E9", "A.txt", "a.txt"}},  // equal sizes by name ascending
        {Size, false, {"A.txt", "a.txt", "\u00C9t\u00E9", "b", "zeta"}},
        {PercentOfParent, true, {"b", "A.txt", "a.txt", "zeta", "\u00C9t\u00E9"}},
        {Items, true, {"\u00C9t\u00E9", "zeta", "A.txt", "a.txt", "b"}},  // a file's count is taken as 0
    };
    for (const auto& c : cases) {
        // Each case sorts a fresh copy, so the order left by one case cannot help or spoil the
        // next.
        auto copy = rows;
        sort_list_rows(copy, c.column, c.descending);
        EXPECT_EQ(names_of(copy), c.order) << int(c.column) << c.descending;
    }
}

// A NaN is neither less than nor greater than a number, so a plain comparison would make it equal
// to all of them and break the consistent ordering a sort needs. Here the two NaN rows count as
// equal to each other and go by name, m before n although n was given first, and both come before
// y at 0 and x at 5.
TEST(SortListRows, NanPercentOrdersBelowEveryNumber) {
    std::vector<ListRow> rows = {file_row("x", 1, 5), file_row("n", 1, std::nan("")),
                                 file_row("m", 1, std::nan("")), file_row("y", 1, 0)};
    sort_list_rows(rows, ListColumn::PercentOfParent, false);
    EXPECT_EQ(names_of(rows), (std::vector<std::string>{"m", "n", "y", "x"}));
}

// The order straight from its definition: the lower-case key, then the name's bytes, then the
// original position; numeric columns first by their value.
std::vector<std::string> reference_order(const std::vector<ListRow>& rows, ListColumn column,
                                         bool descending) {
    // Positions are sorted in place of the rows, so the rows stay untouched and the stable sort
    // starts from their original order.
    std::vector<std::size_t> idx(rows.size());
    for (std::size_t i = 0; i < idx.size(); ++i) idx[i] = i;
    // Three-way result: negative, zero or positive. Zero means byte-for-byte equal names, as two
    // names with the same key are still told apart by their bytes.
    const auto by_name = [&](std::size_t a, std::size_t b) {
        const std::string ka = to_lower_full(rows[a].name), kb = to_lower_full(rows[b].name);
        if (ka != kb) return ka < kb ? -1 : 1;
        if (rows[a].name != rows[b].name) return rows[a].name < rows[b].name ? -1 : 1;
        return 0;
    };
    std::stable_sort(idx.begin(), idx.end(), [&](std::size_t a, std::size_t b) {
        // Descending asks for a result above zero and does not negate the ascending test. Negating
        // it would call equal names ordered both ways, which std::stable_sort does not allow.
        if (column == ListColumn::Name) return descending ? by_name(a, b) > 0 : by_name(a, b) < 0;
        // Every column other than Name and Size is read as the item count, so this reference holds
        // for Name, Size and Items only, the three the test below passes.
        const std::uint64_t x = column == ListColumn::Size ? rows[a].size : rows[a].items.value_or(0);
        const std::uint64_t y = column == ListColumn::Size ? rows[b].size : rows[b].items.value_or(0);
        if (x != y) return descending ? x > y : x < y;
        return by_name(a, b) < 0;
    });
    std::vector<std::string> out;
    for (std::size_t i : idx) out.push_back(rows[i].name);
    return out;
}

TEST(SortListRows, MatchesTheOrderByDefinition) {
    // Keys longer and shorter than the compared prefixes, equal keys of different names, non-ASCII
    // names with ASCII parts, growing lower-case forms, final sigma, a name longer than 64 bytes.
    const std::string long_a(70, 'a');
    const std::vector<std::string> names = {
        "report-12345.bin",
        "Report-12345.bin",
        "report-12345.bin",
        "report-12345.bim",
        "report-1234",
        "REPORT-12345.BIN.old",
        "caf\u00E9-12.bin",
        "CAF\u00C9-12.bin",
        "caf\u00E9-12.bin",
        "\u00DCbung7",
        "\u00FCbung7",
        "\u0130stanbul",
        "i\u0307stanbul",
        "\u039F\u03A3",
        "\u03BF\u03C2",
        "\u03BF\u03C3",
        "a",
        "A",
        "",
        "ab",
        "a\u00C9b",
        long_a + "B",
        long_a + "b",
        long_a + "\u00C9",
        "a" + std::string(20, 'Z'),
        std::string("a\0b", 3),
        std::string("a\0", 2),
        "Data9",
        "data9",
        "DATA9",
    };
    std::vector<ListRow> rows;
    // Small remainders force many equal values, so that the name decides often. Row 3 is a folder
    // of size 3 with 1 item, row 4 a file of size 0, and row 6 a folder of size 2 with 0 items.
    for (std::size_t i = 0; i < names.size(); ++i)
        rows.push_back(i % 3 == 0 ? folder_row(i, names[i], i % 4, i % 2) : file_row(names[i], i % 4));
    using enum ListColumn;
    for (const ListColumn column : {Name, Size, Items}) {
        for (const bool descending : {false, true}) {
            auto copy = rows;
            sort_list_rows(copy, column, descending);
            EXPECT_EQ(names_of(copy), reference_order(rows, column, descending)) << int(column) << descending;
        }
    }
}

// A folder's kept rows (sub-folders made whole, files as listed) re-sorted column after column, using
// the name ranks the first sorts found, against the rows shown each time sorted afresh as plain rows:
// the same rows in the same order, equal rows in the order they were shown in.
TEST(SortRows, KeptRowsSortAsTheShownRowsDo) {
    // A fixed seed lets a failure show up again on the next run. It must not be zero: shifts and
    // exclusive-ors of zero give zero, and every draw would then be the same.
    std::uint64_t seed = 0x9e3779b97f4a7c15ULL;
    const auto next = [&seed] {
        seed ^= seed << 13;
        seed ^= seed >> 7;
        seed ^= seed << 17;
        return seed;
    };
    const char* names[] = {"a", "A", "b", "\u00C9t\u00E9", "\u00E9t\u00E9", "report-1.bin", "Report-1.bin",
                           "x"};
    std::vector<ListRow> folders;
    std::vector<ListedFile> files;
    for (NodeId i = 0; i < 40; ++i) {
        ListRow f = folder_row(i, names[next() % std::size(names)], next() % 4, next() % 3);
        // The names are drawn from a short list and repeat, so each row gets a path of its own.
        // The path is what tells two rows of equal name and size apart in the checks below.
        f.path = path_from_text("dir" + std::to_string(i));
        // Folders 0, 9, 18, 27 and 36 get a NaN percent, the others 0, 1 or 2, so the percent
        // sorts meet both NaN rows and ties.
        f.percent = i % 9 == 0 ? std::nan("") : static_cast<double>(next() % 3);
        folders.push_back(std::move(f));
    }
    for (int i = 0; i < 200; ++i)
        files.push_back(
            {names[next() % std::size(names)], path_from_text("file" + std::to_string(i)), next() % 4});
    ListRows kept(folders, files, 6);
    // Copied out before any sort, so both sides start from the same order. Rows equal in value and
    // name keep the order they were in, and a different start would show up as a mismatch.
    std::vector<ListRow> shown(kept.begin(), kept.end());
    using enum ListColumn;
    // Each sort works on the result of the one before, on both sides. An error in how ties are
    // kept therefore carries on into the later columns instead of being wiped out.
    const std::pair<ListColumn, bool> sorts[] = {
        {Size, true}, {Name, false}, {Items, true},  {PercentOfParent, false},
        {Name, true}, {Size, false}, {Items, false}, {PercentOfParent, true}};
    for (const auto& [column, descending] : sorts) {
        sort_rows(kept, column, descending);
        sort_list_rows(shown, column, descending);
        ASSERT_EQ(kept.size(), shown.size());
        for (std::size_t i = 0; i < shown.size(); ++i) {
            const ListRow row = kept[i];
            // Stops at the first wrong path, because the field checks after it would be comparing
            // two different rows.
            ASSERT_EQ(row.path, shown[i].path) << int(column) << descending << " row " << i;
            EXPECT_EQ(row.name, shown[i].name);
            EXPECT_EQ(row.size, shown[i].size);
            EXPECT_EQ(row.items, shown[i].items);
            EXPECT_EQ(row.node, shown[i].node);
            // NaN does not equal itself, so the case where both sides hold one has to be spelled
            // out.
            EXPECT_TRUE(row.percent == shown[i].percent ||
                        (std::isnan(row.percent) && std::isnan(shown[i].percent)));
        }
        EXPECT_FALSE(kept.name_ranks().empty()) << "kept for the sorts to come";
    }
}

// Lines ending in a slash are folders, the others a path and a size. The root holds 3000 + 1000 =
// 4000 bytes, so docs is 1000 / 4000 = 25 percent. The rows start in descending size, which puts
// docs at index 1.
TEST(LoadFolderList, FoldersThenFilesWithPercents) {
    Results r(R"(
        big.bin 3000
        docs/
        docs/x 1000
        empty/
    )");
    EXPECT_EQ(r.names(), (std::vector<std::string>{"big.bin", "docs", "empty"}));
    const ListRow& docs = r.state.list_rows[1];
    EXPECT_TRUE(docs.is_folder);
    EXPECT_EQ(docs.items, std::uint64_t{1});
    EXPECT_DOUBLE_EQ(docs.percent, 25.0);
    EXPECT_FALSE(r.state.list_rows[0].items);
    EXPECT_FALSE(r.state.list_error);
}

// The total here is 0, so dividing by it would give NaN, and NaN would fail this comparison with
// 0.0.
TEST(LoadFolderList, EmptyFolderGivesZeroPercents) {
    Results r("zero 0\nalso/\nalso/zero 0");
    for (const ListRow& row : r.state.list_rows) EXPECT_EQ(row.percent, 0.0);
}

// The locked folder has no sub-folders, so its failed listing leaves no rows at all, only the
// error text. Selecting a folder that can be listed must clear that text again.
TEST(LoadFolderList, UnlistableFilesLeaveTheFoldersAndAnError) {
    Results r(R"(
        locked/ !fail Access is denied.
        other/
        other/y 5
    )");
    select_folder(r.state, r.host, r.node_named("locked"));
    EXPECT_EQ(r.state.list_error, "Couldn't list the files in this folder.");
    EXPECT_TRUE(r.state.list_rows.empty());
    select_folder(r.state, r.host, r.node_named("other"));
    EXPECT_FALSE(r.state.list_error);
}

TEST(SetSort, ClicksFlipOrSwitchColumns) {
    Results r("a 1\nb 2\nc 3");
    struct Step {
        ListColumn column;
        ListColumn sort_column;
        bool descending;
    };
    using enum ListColumn;
    // The list starts as Size descending, so the first click on Size flips it to ascending. A
    // click on another column takes that column's own first direction: ascending for Name,
    // descending for Items and PercentOfParent.
    const Step steps[] = {{Size, Size, false},
                          {Name, Name, false},
                          {Name, Name, true},
                          {Items, Items, true},
                          {PercentOfParent, PercentOfParent, true}};
    for (const auto& s : steps) {
        set_sort(r.state, r.host, s.column);
        EXPECT_EQ(r.state.sort_column, s.sort_column);
        EXPECT_EQ(r.state.sort_descending, s.descending);
    }
    // Coming from PercentOfParent this is a switch and not a flip, so Size starts descending
    // again: 3, 2, 1.
    set_sort(r.state, r.host, ListColumn::Size);
    EXPECT_EQ(r.names(), (std::vector<std::string>{"c", "b", "a"}));
}

// The selection is a row index, so a new order must look up the same item and store its new index.
// By size b stands at 2, by name at 1; sub moves from 3 back to 0.
TEST(SetSort, KeepsTheSelectedItem) {
    Results r("a 1\nb 2\nc 3\nsub/\nsub/x 10");
    ASSERT_EQ(r.names(), (std::vector<std::string>{"sub", "c", "b", "a"}));
    r.state.list_selection = 2;  // a file: kept by its path
    set_sort(r.state, r.host, ListColumn::Name);
    ASSERT_EQ(r.names(), (std::vector<std::string>{"a", "b", "c", "sub"}));
    EXPECT_EQ(r.state.list_selection, std::uint64_t{1});

    r.state.list_selection = 3;  // a folder: kept by its node
    set_sort(r.state, r.host, ListColumn::Size);
    EXPECT_EQ(r.state.list_selection, std::uint64_t{0});

    r.state.list_selection = 99;  // a selection that points at no row is cleared
    set_sort(r.state, r.host, ListColumn::Size);
    EXPECT_FALSE(r.state.list_selection);
}

// Node 0 is the root, already in view after the scan. Selecting it again must not reset the list,
// or clicking the current folder would lose the user's place.
TEST(SelectFolder, SameFolderKeepsSelectionAndScroll) {
    Results r("a 1\nsub/\nsub/deep/\nsub/deep/x 4");
    r.state.list_selection = 1;
    r.state.list_scroll = 0;
    select_folder(r.state, r.host, 0);
    EXPECT_EQ(r.state.list_selection, std::uint64_t{1});

    // A real change of folder drops the list selection, since the index belonged to the old rows.
    // The three tree rows are the root, sub and deep.
    const NodeId deep = r.node_named("deep");
    select_folder(r.state, r.host, deep);
    EXPECT_EQ(r.state.folder_in_view, deep);
    EXPECT_EQ(r.state.tree_selection, deep);
    EXPECT_FALSE(r.state.list_selection);
    EXPECT_TRUE(r.state.expanded.contains(r.node_named("sub")));  // ancestors are expanded
    EXPECT_FALSE(r.state.expanded.contains(deep));                // the folder itself is not
    EXPECT_EQ(r.state.tree_rows.size(), 3u);
}

// The listing has no folders, so the root is the only node and 99 names none. The unchanged count
// shows that no repaint is asked for either.
TEST(SelectFolder, OutOfRangeDoesNothing) {
    Results r("a 1");
    const int before = r.host.invalidations;
    select_folder(r.state, r.host, 99);
    EXPECT_EQ(r.host.invalidations, before);
    EXPECT_EQ(r.state.folder_in_view, 0u);
}

// The nodes form a single chain, each the only child of the one before. Selecting the last must
// put nodes 0 to 119,999 in the expanded set, which is exactly depth entries, even though the
// tree's row limit is lower.
TEST(SelectFolder, ExpandsEveryAncestorOfAVeryDeepFolder) {
    constexpr std::size_t depth = 120'000;  // more ancestors than a tree shows rows
    FakeWindowHost host;
    AppState state = make_app_state(96, false, std::nullopt);
    ScanTree tree;
    tree.nodes.resize(depth + 1);
    for (NodeId i = 1; i <= depth; ++i) {
        tree.nodes[i].set_parent(i - 1);
        tree.nodes[i - 1].children.push_back(i);
    }
    state.tree = std::move(tree);
    state.mode = ViewMode::Results;
    select_folder(state, host, depth);
    EXPECT_EQ(state.folder_in_view, depth);
    EXPECT_EQ(state.expanded.size(), depth);
    EXPECT_TRUE(state.expanded.contains(0));
    EXPECT_FALSE(state.expanded.contains(depth));
}

// Expansion is remembered for each folder on its own. Collapsing a hides b and c but leaves b in
// the expanded set, so expanding a brings all five rows back at once.
TEST(ExpandCollapse, KeepsNestedExpansionAndTheSelection) {
    Results r("a/\na/b/\na/b/c/\nz/");
    const NodeId a = r.node_named("a"), b = r.node_named("b");
    select_folder(r.state, r.host, r.node_named("c"));
    EXPECT_EQ(r.state.tree_rows.size(), 5u);  // root, a, b, c, z
    collapse(r.state, r.host, a);
    EXPECT_EQ(r.state.tree_rows.size(), 3u);               // root, a, z
    EXPECT_EQ(r.state.tree_selection, r.node_named("c"));  // hidden but still selected
    expand(r.state, r.host, a);
    EXPECT_EQ(r.state.tree_rows.size(), 5u);  // b's own expansion survived
    EXPECT_TRUE(r.state.expanded.contains(b));
    const TreeRow& row_a = r.state.tree_rows[1];
    EXPECT_EQ(row_a.node, a);
    EXPECT_EQ(row_a.depth, 1u);
    EXPECT_TRUE(row_a.has_children);
    EXPECT_TRUE(row_a.expanded);
    EXPECT_FALSE(r.state.tree_rows.back().has_children);
}

// The root takes one of the rows, so the last row that fits is node MAX_TREE_ROWS - 1, still a
// direct child at depth 1.
TEST(RebuildTreeRows, CapsAtOneHundredThousandRowsInDepthFirstOrder) {
    AppState state = make_app_state(96, false, std::nullopt);
    ScanTree tree;
    tree.nodes.resize(150001);
    for (NodeId i = 1; i < tree.nodes.size(); ++i) {
        tree.nodes[i].set_parent(0);
        tree.nodes[0].children.push_back(i);
    }
    tree.nodes[0].children.push_back(999999);  // out of range: skipped
    state.tree = std::move(tree);
    state.mode = ViewMode::Results;
    // The root has to be in the expanded set, as the children of a collapsed folder give no rows.
    state.expanded = {0};
    rebuild_tree_rows(state);
    ASSERT_EQ(state.tree_rows.size(), MAX_TREE_ROWS);
    EXPECT_EQ(state.tree_rows[0].node, 0u);
    EXPECT_EQ(state.tree_rows[1].node, 1u);
    EXPECT_EQ(state.tree_rows.back().node, MAX_TREE_ROWS - 1);
    EXPECT_EQ(state.tree_rows.back().depth, 1u);
}

TEST(OpenListRow, OpensFoldersAndRevealsFiles) {
    Results r("a.txt 5\nsub/\nsub/x 10");
    open_list_row(r.state, r.host, 99);  // out of range
    EXPECT_TRUE(r.host.revealed.empty());
    open_list_row(r.state, r.host, 0);  // sub (10 bytes) first
    EXPECT_EQ(r.state.tree->nodes[r.state.folder_in_view].name(), "sub");

    // Opening sub replaced the list, so the root is selected again. There sub with 10 bytes is row
    // 0 and a.txt with 5 is row 1.
    select_folder(r.state, r.host, 0);
    // The fake host records the path before it answers with the failure, so one call shows both
    // what was asked for and which error box follows.
    r.host.reveal_error = "The file was not found.";
    open_list_row(r.state, r.host, 1);
    ASSERT_EQ(r.host.revealed.size(), 1u);
    EXPECT_EQ(r.host.revealed[0], r.fs->path("a.txt"));
    ASSERT_EQ(r.host.errors.size(), 1u);
    EXPECT_EQ(r.host.errors[0].caption, "Couldn't reveal in Explorer");
    EXPECT_EQ(r.host.errors[0].text, "The file was not found.");
}

// With 501 rows the largest offset is their total height less the visible part, so it must be
// above 0 and below 501 row heights. Showing row 0 then scrolls all the way back.
TEST(Scrolls, StayWithinTheRows) {
    Results r("x 1");
    for (int i = 0; i < 500; ++i) r.state.list_rows.push_back(file_row("f" + std::to_string(i), 1));
    r.state.list_scroll = 1'000'000;
    r.state.tree_scroll = -50;
    clamp_scrolls(r.state);
    EXPECT_EQ(r.state.tree_scroll, 0);
    EXPECT_GT(r.state.list_scroll, 0);
    EXPECT_LT(r.state.list_scroll, 501 * list_row_height(96));
    ensure_list_row_visible(r.state, 0);
    EXPECT_EQ(r.state.list_scroll, 0);
}

// Either slash, doubled or trailing slashes and a "." part make no difference. Letter case does,
// and so do a leading root and an extra last part.
TEST(SamePath, ComparesComponents) {
    EXPECT_TRUE(same_path(path_from_text("C:\\a\\b"), path_from_text("C:/a//b/")));
    EXPECT_TRUE(same_path(path_from_text("a/./b"), path_from_text("a/b")));
    EXPECT_FALSE(same_path(path_from_text("a/b"), path_from_text("a/B")));
    EXPECT_FALSE(same_path(path_from_text("/a"), path_from_text("a")));
    EXPECT_FALSE(same_path(path_from_text("a/b"), path_from_text("a/b/c")));
}

}  // namespace
}  // namespace vesk::ui
