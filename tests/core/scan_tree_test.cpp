#include "core/scan_tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "core/name_order.h"
#include "core/saturating.h"
#include "support/name_cases.h"

namespace vesk {
namespace {

// A tree from (parent, name, own_size, file_count) rows; row i becomes node i.
struct Row {
    std::optional<NodeId> parent;
    const char* name;
    std::uint64_t own;
    std::uint64_t files;
};
ScanTree make_tree(std::initializer_list<Row> rows) {
    ScanTree t;
    for (const Row& r : rows) {
        Node n;
        n.set_parent(r.parent);
        n.set_name(r.name);
        n.own_size = r.own;
        n.file_count = r.files;
        if (r.parent) t.nodes[*r.parent].children.push_back(t.nodes.size());
        t.nodes.push_back(std::move(n));
        t.total_files += r.files;
    }
    t.total_folders = t.nodes.size() - 1;
    roll_up(t.nodes);
    sort_children(t.nodes);
    return t;
}
std::vector<std::string> child_names(const ScanTree& t, NodeId id) {
    std::vector<std::string> out;
    for (NodeId c : t.nodes[id].children) out.push_back(std::string(t.nodes[c].name()));
    return out;
}

TEST(RollUp, SumsEveryLevelAndSaturates) {
    ScanTree t = make_tree({{{}, "root", 1, 1}, {0, "a", 10, 1}, {1, "b", 100, 1}, {0, "c", 1000, 1}});
    EXPECT_EQ(t.nodes[0].size, 1111u);
    EXPECT_EQ(t.nodes[1].size, 110u);
    EXPECT_EQ(t.nodes[2].size, 100u);

    ScanTree big =
        make_tree({{{}, "root", 5, 1}, {0, "a", U64_MAX - 1, 1}, {1, "b", 3, 1}, {0, "c", U64_MAX, 1}});
    EXPECT_EQ(big.nodes[1].size, U64_MAX);
    EXPECT_EQ(big.nodes[0].size, U64_MAX);
}

TEST(RollUp, SkipsOutOfRangeChildren) {
    std::vector<Node> nodes(2);
    nodes[0].own_size = 1;
    nodes[0].children = {1, 99};
    nodes[1].set_parent(0);
    nodes[1].own_size = 2;
    roll_up(nodes);
    EXPECT_EQ(nodes[0].size, 3u);
}

TEST(ChildOrder, SizeThenLowerCaseThenBytesThenId) {
    ScanTree t = make_tree({
        {{}, "root", 0, 0},
        {0, "docs", 5, 1},
        {0, "Docs", 5, 1},
        {0, "zeta", 5, 1},
        {0, "\u00C9t\u00E9", 5, 1},  // é sorts after every ASCII letter
        {0, "big", 50, 1},
        {0, "empty", 0, 0},
        {0, "same", 1, 1},
        {0, "same", 1, 1},
    });
    EXPECT_EQ(child_names(t, 0), (std::vector<std::string>{"big", "Docs", "docs", "zeta", "\u00C9t\u00E9",
                                                           "same", "same", "empty"}));
    // Equal size and name: by id.
    const auto& c = t.nodes[0].children;
    EXPECT_LT(c[5], c[6]);
}

TEST(ChildOrder, NonAsciiCapitalsSortByTheirLowerCase) {
    // ASCII-only lower-casing would put "Ωmega" (Ω, 0xCE 0xA9) before "ωa" (ω, 0xCF 0x89).
    ScanTree t = make_tree({{{}, "root", 0, 0}, {0, "\u03C9a", 1, 1}, {0, "\u03A9mega", 1, 1}});
    EXPECT_EQ(child_names(t, 0), (std::vector<std::string>{"\u03C9a", "\u03A9mega"}));
}

TEST(ChildOrder, KeysThatShareTheirFirstBytesGoByTheWholeKey) {
    // Equal sizes throughout: keys alike in their first 12 or 16 bytes, keys that are prefixes of
    // others, a key with a NUL byte where a shorter key has padding, and names that differ in case.
    const std::vector<std::string> names = {
        "abcdefghijklmnopq2",
        "ABCDEFGHIJKLMNOPQ1",
        "abcdefghijklmnopq1",
        "abcdefghijkl",
        "abcdefghijklm",
        "abcdefghijk",
        std::string("abcdefghijk\0", 12),
        "Abcdefghijkl",
        "abcdefghijkl",
        "ab",
        std::string("ab\0", 3),
        "\u00C9tude-longer-than-twelve",
        "\u00E9tude-longer-than-twelve",
    };
    ScanTree t;
    t.nodes.emplace_back(std::nullopt, "root");
    for (const std::string& name : names) append_folder(t.nodes, 0, name);
    std::vector<ChildId> want = t.nodes[0].children;
    std::sort(want.begin(), want.end(), [&](ChildId a, ChildId b) {
        const std::string na(t.nodes[a].name()), nb(t.nodes[b].name());
        return std::tuple(name_key(na), na, a) < std::tuple(name_key(nb), nb, b);
    });
    roll_up(t.nodes);
    sort_children(t.nodes);
    EXPECT_EQ(t.nodes[0].children, want);
}

// Siblings of equal size named from the whole lower-case table, each name twice: in the name order,
// equal names by id.
TEST(ChildOrder, EqualSizesFollowTheNameOrderOverTheWholeLowerCaseTable) {
    const std::vector<std::string>& names = testing::lower_table_names();
    ScanTree t;
    t.nodes.emplace_back(std::nullopt, "root");
    for (std::size_t i = names.size(); i-- > 0;) append_folder(t.nodes, 0, names[i]);
    for (const std::string& name : names) append_folder(t.nodes, 0, name);
    std::vector<ChildId> want = t.nodes[0].children;
    std::stable_sort(want.begin(), want.end(), [&](ChildId a, ChildId b) {
        return testing::name_order_by_definition(t.nodes[a].name(), t.nodes[b].name()) < 0;
    });
    roll_up(t.nodes);
    sort_children(t.nodes);
    EXPECT_EQ(t.nodes[0].children, want);
}

TEST(AppendFolder, AddsTheNodeAndItsParentsChild) {
    ScanTree t;
    t.nodes.emplace_back(std::nullopt, "root");
    const PlatformPath units = path_from_text("own");
    EXPECT_EQ(append_folder(t.nodes, 0, "a"), 1u);
    EXPECT_EQ(append_folder(t.nodes, 1, "ï¿½", units), 2u);
    EXPECT_EQ(append_folder(t.nodes, 7, "loose"), 3u);  // a parent out of range lists nothing
    EXPECT_EQ(t.nodes[0].children, std::vector<ChildId>{1});
    EXPECT_EQ(t.nodes[1].children, std::vector<ChildId>{2});
    EXPECT_EQ(t.nodes[2].parent(), NodeId{1});
    EXPECT_EQ(PlatformPath(t.nodes[2].units()), units);
    EXPECT_EQ(t.nodes[3].parent(), NodeId{7});
    EXPECT_FALSE(t.nodes[0].parent());
    EXPECT_EQ(node_path(t, 2), t.root_path + PathChar('/') + path_from_text("a") + PathChar('/') + units);
}

TEST(Node, AParentLinkTooLargeToStoreStaysOutOfRange) {
    Node n;
    n.set_parent(U64_MAX);
    ASSERT_TRUE(n.parent());
    EXPECT_GE(*n.parent(), MAX_NODES - 1);
    n.set_parent(std::nullopt);
    EXPECT_FALSE(n.parent());
}

TEST(Items, ChildrenPlusFiles) {
    ScanTree t = make_tree({{{}, "root", 0, 7}, {0, "a", 0, 0}, {0, "b", 0, 0}});
    EXPECT_EQ(items(t.nodes[0]), 9u);
}

TEST(ShareOfParent, PercentOrZero) {
    EXPECT_DOUBLE_EQ(share_of_parent(1, 4), 25.0);
    EXPECT_DOUBLE_EQ(share_of_parent(5, 0), 0.0);
    EXPECT_DOUBLE_EQ(share_of_parent(U64_MAX, U64_MAX), 100.0);
}

TEST(RemoveFileBytes, LowersEveryAncestorStoppingAtZero) {
    ScanTree t = make_tree({{{}, "root", 100, 1}, {0, "a", 10, 1}, {1, "b", 1000, 3}});
    // root 1110, a 1010, b 1000
    t.nodes[1].size = 5;  // an ancestor holding less than the removed bytes
    remove_file_bytes(t, 2, 500);
    EXPECT_EQ(t.nodes[2].size, 500u);
    EXPECT_EQ(t.nodes[1].size, 0u);
    EXPECT_EQ(t.nodes[0].size, 610u);
    EXPECT_EQ(t.nodes[2].file_count, 2u);
    EXPECT_EQ(t.nodes[2].own_size, 500u);  // the file was the folder's own: size is own plus children
    EXPECT_EQ(t.nodes[1].own_size, 10u);   // an ancestor's own files are untouched
    EXPECT_EQ(t.total_files, 4u);

    remove_file_bytes(t, 999, 1);  // out of range: only the total changes
    EXPECT_EQ(t.nodes[0].size, 610u);
    EXPECT_EQ(t.total_files, 3u);
}

TEST(SetOwnFiles, TheFolderTakesTheNewCountAndItsAncestorsTheDifference) {
    struct Case {
        const char* what;
        std::uint64_t bytes, files;
        std::uint64_t root, a, b, total_files;
    };
    // root 100 own + a (10 own + b (1000 own, 3 files)); 5 files in all.
    constexpr Case cases[] = {
        {"same", 1000, 3, 1110, 1010, 1000, 5},
        {"one file less", 600, 2, 710, 610, 600, 4},
        {"a file more", 1500, 4, 1610, 1510, 1500, 6},
        {"empty", 0, 0, 110, 10, 0, 2},
    };
    for (const auto& c : cases) {
        ScanTree t = make_tree({{{}, "root", 100, 1}, {0, "a", 10, 1}, {1, "b", 1000, 3}});
        set_own_files(t, 2, c.bytes, c.files);
        EXPECT_EQ(t.nodes[2].own_size, c.bytes) << c.what;
        EXPECT_EQ(t.nodes[2].file_count, c.files) << c.what;
        EXPECT_EQ(t.nodes[2].size, c.b) << c.what;
        EXPECT_EQ(t.nodes[1].size, c.a) << c.what;
        EXPECT_EQ(t.nodes[0].size, c.root) << c.what;
        EXPECT_EQ(t.nodes[1].own_size, 10u) << c.what;
        EXPECT_EQ(t.nodes[1].file_count, 1u) << c.what;
        EXPECT_EQ(t.total_files, c.total_files) << c.what;
    }

    ScanTree t = make_tree({{{}, "root", U64_MAX - 5, 1}, {0, "a", 1, 1}});
    set_own_files(t, 1, 100, 2);  // saturates
    EXPECT_EQ(t.nodes[0].size, U64_MAX);
    set_own_files(t, 7, 5, 5);  // out of range: nothing
    EXPECT_EQ(t.total_files, 3u);
}

TEST(DetachFolder, SubtractsTheSubtree) {
    // root / a (3 sub-folders, 10 files in all) and root / keep
    ScanTree t = make_tree({{{}, "root", 1, 1},
                            {0, "a", 100, 4},
                            {1, "a1", 10, 2},
                            {1, "a2", 10, 2},
                            {3, "a21", 10, 2},
                            {0, "keep", 7, 1}});
    ASSERT_EQ(t.total_files, 12u);
    ASSERT_EQ(t.total_folders, 5u);
    const std::uint64_t shown = t.nodes[1].size;
    detach_folder(t, 1, shown, 0);
    EXPECT_EQ(child_names(t, 0), std::vector<std::string>{"keep"});
    EXPECT_EQ(t.nodes[0].size, 8u);
    EXPECT_EQ(t.total_files, 2u);
    EXPECT_EQ(t.total_folders, 1u);
    // The detached nodes keep their ids and data.
    EXPECT_EQ(t.nodes[1].name(), "a");
    EXPECT_EQ(t.nodes[1].size, shown);
    EXPECT_EQ(t.nodes[4].parent(), NodeId{3});
}

TEST(DetachFolder, RefusesRootFolderInViewAndStrangers) {
    ScanTree t = make_tree({{{}, "root", 1, 1}, {0, "a", 10, 1}, {1, "b", 10, 1}});
    const ScanTree before = t;
    const auto same = [&] {
        return t.nodes[0].size == before.nodes[0].size && t.total_files == before.total_files &&
               t.total_folders == before.total_folders && t.nodes[0].children == before.nodes[0].children &&
               t.nodes[1].children == before.nodes[1].children;
    };
    detach_folder(t, 0, 21, 1);
    EXPECT_TRUE(same());
    detach_folder(t, 1, 20, 1);  // the folder in view
    EXPECT_TRUE(same());
    detach_folder(t, 42, 20, 0);
    EXPECT_TRUE(same());
    t.nodes[1].children.clear();  // b no longer listed by its parent
    detach_folder(t, 2, 10, 0);
    EXPECT_EQ(t.nodes[0].size, before.nodes[0].size);
    EXPECT_EQ(t.total_folders, before.total_folders);
}

// Appends a folder under `parent` (none: the root) and returns its id.
NodeId add_folder(ScanTree& t, std::optional<NodeId> parent, std::uint64_t own, std::uint64_t files) {
    const NodeId id = t.nodes.size();
    Node n;
    n.set_parent(parent);
    n.own_size = own;
    n.file_count = files;
    if (parent) t.nodes[*parent].children.push_back(id);
    t.nodes.push_back(std::move(n));
    return id;
}

// Compares the totals and sizes kept up by the removals with those a rescan of `disk` (the tree of what
// is left on disk) would report: counts and sizes over the folders the root still reaches.
void expect_same_as_rescan(const ScanTree& t, ScanTree disk, const std::string& what) {
    roll_up(disk.nodes);
    std::uint64_t files = 0, folders = 0, wrong_sizes = 0;
    std::vector<NodeId> stack{disk.root};
    while (!stack.empty()) {
        const NodeId id = stack.back();
        stack.pop_back();
        const Node& n = disk.nodes[id];
        files += n.file_count;
        ++folders;
        if (t.nodes[id].size != n.size) ++wrong_sizes;
        stack.insert(stack.end(), n.children.begin(), n.children.end());
    }
    EXPECT_EQ(t.total_files, files) << what;
    EXPECT_EQ(t.total_folders, folders - 1) << what;
    EXPECT_EQ(wrong_sizes, 0u) << what << ": folders whose size differs from a rescan";
}

TEST(Walks, RemovalsInHugeTreesLeaveTheTotalsOfARescan) {
    // Every shape holds far more than 100,000 folders; each folder holds one file of one byte.
    struct Shape {
        const char* name;
        std::size_t depth;  // folders in a chain below the root
        std::size_t width;  // sub-folders of the last folder of the chain
    };
    constexpr Shape shapes[] = {
        {"deep chain", 200'000, 0},
        {"wide folder", 1, 150'000},
        {"wide folder at the end of a deep chain", 120'000, 120'000},
    };
    for (const Shape& shape : shapes) {
        ScanTree t;
        add_folder(t, std::nullopt, 1, 1);
        NodeId last = t.root;
        for (std::size_t i = 0; i < shape.depth; ++i) last = add_folder(t, last, 1, 1);
        NodeId leaf = last;
        for (std::size_t i = 0; i < shape.width; ++i) leaf = add_folder(t, last, 1, 1);
        t.total_files = t.nodes.size();
        t.total_folders = t.nodes.size() - 1;
        roll_up(t.nodes);
        ScanTree disk = t;

        // A file deep down: every ancestor up to the root loses its byte.
        remove_file_bytes(t, leaf, 1);
        disk.nodes[leaf].own_size = 0;
        disk.nodes[leaf].file_count = 0;
        expect_same_as_rescan(t, disk, std::string(shape.name) + ", file removed");

        // The whole chain: what is left is the root and its own file.
        const NodeId top = t.nodes[t.root].children.front();
        detach_folder(t, top, t.nodes[top].size, t.root);
        disk.nodes[t.root].children.clear();
        expect_same_as_rescan(t, disk, std::string(shape.name) + ", folder removed");
        EXPECT_EQ(t.total_files, 1u);
        EXPECT_EQ(t.total_folders, 0u);
        EXPECT_EQ(t.nodes[t.root].size, 1u);
    }
}

TEST(Walks, DetachingFromADeepChainKeepsWhatIsAbove) {
    constexpr std::size_t depth = 150'000;
    ScanTree t;
    add_folder(t, std::nullopt, 1, 1);
    for (std::size_t i = 0; i < depth; ++i) add_folder(t, t.nodes.size() - 1, 1, 1);
    t.total_files = t.nodes.size();
    t.total_folders = t.nodes.size() - 1;
    roll_up(t.nodes);
    ScanTree disk = t;

    const NodeId cut = depth / 3;  // in view: its parent
    detach_folder(t, cut, t.nodes[cut].size, cut - 1);
    disk.nodes[cut - 1].children.clear();
    expect_same_as_rescan(t, disk, "chain cut at a third");
    EXPECT_EQ(t.total_folders, cut - 1);
    EXPECT_EQ(t.nodes[t.root].size, cut);
}

TEST(Walks, DamagedLinksEndTheWalksAndCountEachFolderOnce) {
    // root(0) / a(1) / b(2); c(3) claims a parent above its own id, d(4) one out of range.
    ScanTree t =
        make_tree({{{}, "root", 1, 1}, {0, "a", 10, 1}, {1, "b", 100, 1}, {0, "c", 5, 1}, {0, "d", 5, 1}});
    const ScanTree before = t;
    t.nodes[3].set_parent(3);
    t.nodes[4].set_parent(99);
    EXPECT_EQ(parent_of(t, 2), NodeId{1});
    EXPECT_EQ(parent_of(t, 0), std::nullopt);
    EXPECT_EQ(parent_of(t, 3), std::nullopt);
    EXPECT_EQ(parent_of(t, 4), std::nullopt);
    EXPECT_EQ(parent_of(t, 99), std::nullopt);

    remove_file_bytes(t, 3, 5);  // only c itself: its link up is not followed
    EXPECT_EQ(t.nodes[3].size, 0u);
    EXPECT_EQ(t.nodes[0].size, before.nodes[0].size);
    detach_folder(t, 4, 5, 0);  // no sound parent link: refused
    EXPECT_EQ(t.total_folders, before.total_folders);

    // a lists b twice and loops back to itself; b lists an id past the end: each folder counts once.
    t.nodes[1].children = {2, 2, 1};
    t.nodes[2].children = {42};
    detach_folder(t, 1, t.nodes[1].size, 0);
    EXPECT_EQ(t.total_folders, before.total_folders - 2);
    EXPECT_EQ(t.total_files, before.total_files - 1 - 2);
    EXPECT_EQ(t.nodes[0].size, before.nodes[0].size - 110);
}

}  // namespace
}  // namespace vesk
