#pragma once
// The end of every scan that built a tree: the listing scan, the NTFS reader and the fast scan that
// hands a table's tree on all finish theirs here, so a tree and the progress beside it read the same
// whichever source built them.

#include <chrono>
#include <string>

#include "core/native_path.h"
#include "core/scan.h"
#include "core/scan_tree.h"

namespace vesk {

// Where a tree is rooted: the scanned folder's path, the name its root node shows (the file
// system's display_name), and the rule its folders' paths are made by.
struct TreeRoot {
    PlatformPath path;
    std::string name;
    JoinRule join = &join_with_slash;
};

// Finishes a tree whose folders are all in place, with their sizes rolled up (roll_up), their
// children ordered (sort_children) and its unreadable folders noted; the tree holds its root node.
// Sets the root's path, name and join rule, the totals of files and folders as the nodes count them,
// and the time since `started` (0 where the clock went back). Then leaves `progress` as a completed
// scan leaves it: the tree's files, folders, bytes and unreadable folders, done and not cancelled.
void finish_tree(ScanTree& tree, TreeRoot root, std::chrono::steady_clock::time_point started,
                 ScanProgress& progress);

}  // namespace vesk
