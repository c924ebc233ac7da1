#include "core/tree_walk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vesk {
namespace {

// A tree of nodes 0..n-1 with these children lists, as given (whatever they hold).
ScanTree tree_of(const std::vector<std::vector<ChildId>>& children) {
    ScanTree t;
    t.nodes.resize(children.size());
    for (std::size_t id = 0; id < children.size(); ++id) t.nodes[id].children = children[id];
    return t;
}

// The walk as text: "+3<1" on entering 3 from 1, "-3<1" on leaving it.
std::string walk_text(const ScanTree& t, NodeId top) {
    std::string out;
    const auto step = [&](char what, NodeId id, NodeId parent) {
        if (!out.empty()) out += ' ';
        out += what + std::to_string(id) + "<" + std::to_string(parent);
    };
    walk_below(
        t, top, [&](NodeId id, NodeId parent) { step('+', id, parent); },
        [&](NodeId id, NodeId parent) { step('-', id, parent); });
    return out;
}

TEST(TreeWalk, VisitsEachFolderOnceDepthFirstAndSkipsWhatADamagedListHolds) {
    struct Case {
        const char* what;
        std::vector<std::vector<ChildId>> children;
        NodeId top;
        std::string walk;
    };
    const Case cases[] = {
        {"sound", {{1, 3}, {2}, {}, {}}, 0, "+1<0 +2<1 -2<1 -1<0 +3<0 -3<0"},
        {"in the lists' order, not the ids'", {{3, 1}, {2}, {}, {}}, 0, "+3<0 -3<0 +1<0 +2<1 -2<1 -1<0"},
        {"below another folder", {{1, 3}, {2}, {}, {}}, 1, "+2<1 -2<1"},
        {"an id out of range", {{7, 1, 0xFFFF'FFFFu}, {}}, 0, "+1<0 -1<0"},
        {"a loop back to the root", {{1}, {0, 2}, {}}, 0, "+1<0 +2<1 -2<1 -1<0"},
        {"a folder listing itself", {{1}, {1}}, 0, "+1<0 -1<0"},
        {"a loop back to the top", {{1}, {2}, {1}}, 1, "+2<1 -2<1"},
        {"a folder listed twice by one parent", {{1, 1}, {}}, 0, "+1<0 -1<0"},
        {"listed by two parents: the first", {{1, 2}, {3}, {3}, {}}, 0, "+1<0 +3<1 -3<1 -1<0 +2<0 -2<0"},
        {"a child above its parent's id", {{2}, {}, {1}}, 0, "+2<0 +1<2 -1<2 -2<0"},
        {"no children", {{}}, 0, ""},
        {"the top out of range", {{1}, {}}, 2, ""},
        {"no nodes", {}, 0, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(walk_text(tree_of(c.children), c.top), c.walk) << c.what;
}

// Every list lists every folder, loops included: each folder is still entered and left once, so the
// walk is linear in the node count.
TEST(TreeWalk, ADenseDamagedTreeIsWalkedOncePerFolder) {
    constexpr ChildId count = 2'000;
    std::vector<ChildId> all(count);
    for (ChildId i = 0; i < count; ++i) all[i] = i;
    const ScanTree t = tree_of(std::vector<std::vector<ChildId>>(count, all));
    std::vector<int> entered(count), left(count);
    walk_below(
        t, 0, [&](NodeId id, NodeId) { ++entered[id]; }, [&](NodeId id, NodeId) { ++left[id]; });
    EXPECT_EQ(entered[0], 0);
    for (ChildId i = 1; i < count; ++i) {
        ASSERT_EQ(entered[i], 1) << i;
        ASSERT_EQ(left[i], 1) << i;
    }
}

TEST(TreeWalk, AnyDepth) {
    constexpr NodeId depth = 300'000;  // far deeper than a recursive walk's stack would allow
    ScanTree t;
    t.nodes.resize(depth);
    for (NodeId i = 0; i + 1 < depth; ++i) t.nodes[i].children = {static_cast<ChildId>(i + 1)};
    NodeId entered = 0, deepest = 0, left = 0;
    walk_below(
        t, 0,
        [&](NodeId id, NodeId parent) {
            EXPECT_EQ(parent + 1, id);
            ++entered;
            deepest = id;
        },
        [&](NodeId id, NodeId) {
            EXPECT_EQ(id, depth - 1 - left);  // the deepest first
            ++left;
        });
    EXPECT_EQ(entered, depth - 1);
    EXPECT_EQ(left, depth - 1);
    EXPECT_EQ(deepest, depth - 1);
}

}  // namespace
}  // namespace vesk
