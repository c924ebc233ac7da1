/*
 * Builds small trees by hand, sound and damaged, and checks which folders walk_below enters and
 * leaves, in what order and with which parent. The walk reports through two callbacks, one on
 * entering and one on leaving a folder, and does not report the top itself. The table test turns
 * those calls into text; the larger tests count them. Parent links and children lists are set
 * separately, so a tree can contradict itself, and the walk must still end.
 */
#include "core/tree_walk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vesk {
namespace {

// Tells tree_of to leave a node's parent link unset.
constexpr NodeId NO_PARENT = ~NodeId{0};

struct Folder {
    NodeId parent;
    std::vector<ChildId> children;
};

// A tree of nodes 0..n-1 with these parent links and children lists, as given (whatever they hold).
ScanTree tree_of(const std::vector<Folder>& folders) {
    ScanTree t;
    t.nodes.resize(folders.size());
    for (std::size_t id = 0; id < folders.size(); ++id) {
        if (folders[id].parent != NO_PARENT) t.nodes[id].set_parent(folders[id].parent);
        t.nodes[id].children = folders[id].children;
    }
    return t;
}

// The walk as text: "+3<1" on entering 3 from 1, "-3<1" on leaving it.
std::string walk_text(const ScanTree& t, NodeId top) {
    std::string out;
    const auto step = [&](char what, NodeId id, NodeId parent) {
        if (!out.empty()) out += ' ';
        // The sign is a char joined to a std::string, so this is text concatenation, not
        // arithmetic on the character.
        out += what + std::to_string(id) + "<" + std::to_string(parent);
    };
    walk_below(
        t, top, [&](NodeId id, NodeId parent) { step('+', id, parent); },
        [&](NodeId id, NodeId parent) { step('-', id, parent); });
    return out;
}

TEST(TreeWalk, VisitsEachFolderOnceDepthFirstAndSkipsWhatADamagedListHolds) {
    constexpr NodeId N = NO_PARENT;
    struct Case {
        const char* what;
        std::vector<Folder> folders;
        NodeId top;
        std::string walk;
    };
    // A listed child is entered only if its id exists, its own parent link names the folder
    // listing it, its id is above that parent's, and it was not entered before. In "listed by
    // another parent first", folder 2 lists 3, but 3 names 1 as its parent, so 3 is entered only
    // below 1.
    const Case cases[] = {
        {"sound", {{N, {1, 3}}, {0, {2}}, {1, {}}, {0, {}}}, 0, "+1<0 +2<1 -2<1 -1<0 +3<0 -3<0"},
        {"in the lists' order",
         {{N, {3, 1}}, {0, {2}}, {1, {}}, {0, {}}},
         0,
         "+3<0 -3<0 +1<0 +2<1 -2<1 -1<0"},
        {"below another folder", {{N, {1, 3}}, {0, {2}}, {1, {}}, {0, {}}}, 1, "+2<1 -2<1"},
        {"an id out of range", {{N, {7, 1, 0xFFFF'FFFFu}}, {0, {}}}, 0, "+1<0 -1<0"},
        {"a loop back to the root", {{N, {1}}, {0, {0, 2}}, {1, {}}}, 0, "+1<0 +2<1 -2<1 -1<0"},
        {"a folder listing itself", {{N, {1}}, {0, {1}}}, 0, "+1<0 -1<0"},
        {"a folder listed twice", {{N, {1, 1}}, {0, {}}}, 0, "+1<0 -1<0"},
        {"listed by another parent first",
         {{N, {2, 1}}, {0, {3}}, {0, {3}}, {1, {}}},
         0,
         "+2<0 -2<0 +1<0 +3<1 -3<1 -1<0"},
        {"listed by another parent after",
         {{N, {1, 2}}, {0, {3}}, {0, {3}}, {1, {}}},
         0,
         "+1<0 +3<1 -3<1 -1<0 +2<0 -2<0"},
        {"a child whose id is below its parent's", {{N, {2}}, {2, {}}, {0, {1}}}, 0, "+2<0 -2<0"},
        {"a child that names no parent", {{N, {1}}, {N, {}}}, 0, ""},
        {"no children", {{N, {}}}, 0, ""},
        {"the top out of range", {{N, {1}}, {0, {}}}, 2, ""},
        {"no nodes", {}, 0, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(walk_text(tree_of(c.folders), c.top), c.walk) << c.what;
}

// Every list lists every folder, loops included, in a tree whose parent links make a binary tree:
// each folder is still entered and left once.
TEST(TreeWalk, ADenseDamagedTreeIsWalkedOncePerFolder) {
    constexpr ChildId count = 2'000;
    std::vector<ChildId> all(count);
    for (ChildId i = 0; i < count; ++i) all[i] = i;
    std::vector<Folder> folders(count, Folder{NO_PARENT, all});
    // Starts at 1 because folder 0 is the root, and 0 - 1 would wrap in unsigned arithmetic.
    // Folders 1 and 2 get parent 0, folders 3 and 4 parent 1, so each parent's id is below its
    // child's.
    for (ChildId i = 1; i < count; ++i) folders[i].parent = (i - 1) / 2;
    const ScanTree t = tree_of(folders);
    std::vector<int> entered(count), left(count);
    walk_below(
        t, 0,
        [&](NodeId id, NodeId parent) {
            EXPECT_EQ(parent, (id - 1) / 2);
            ++entered[id];
        },
        [&](NodeId id, NodeId) { ++left[id]; });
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
    // One chain, each folder holding the next; the last keeps an empty list.
    for (NodeId i = 0; i + 1 < depth; ++i) {
        t.nodes[i].children = {static_cast<ChildId>(i + 1)};
        t.nodes[i + 1].set_parent(i);
    }
    NodeId entered = 0, deepest = 0, left = 0;
    walk_below(
        t, 0,
        [&](NodeId id, NodeId parent) {
            EXPECT_EQ(parent + 1, id);
            ++entered;
            deepest = id;
        },
        [&](NodeId id, NodeId) {
            // The counter still holds the number left before this one: the first call expects
            // 299999, the second 299998.
            EXPECT_EQ(id, depth - 1 - left);  // the deepest first
            ++left;
        });
    // One less than the number of nodes, because the top is not reported.
    EXPECT_EQ(entered, depth - 1);
    EXPECT_EQ(left, depth - 1);
    EXPECT_EQ(deepest, depth - 1);
}

}  // namespace
}  // namespace vesk
