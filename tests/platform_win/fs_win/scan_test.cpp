// A whole scan of a generated real tree: the totals the test computes from what it created, and the
// same tree with 1 and with 8 workers.
#include <gtest/gtest.h>

#include <map>
#include <tuple>

#include "core/scan.h"
#include "fs_test_util.h"
#include "platform_win/fs_win/win_file_system.h"
#include "platform_win/system/system_error_text.h"
#include "temp_tree.h"

namespace vesk::fs {

using sys::path_error_text;

namespace {

using testing::rounded;
using testing::TempTree;

// What one folder holds directly, without its subfolders; own_size is the sum of file sizes after
// rounding each to whole clusters.
struct FolderFacts {
    std::uint64_t own_size = 0;
    std::uint64_t file_count = 0;
};

// Makes a tree three levels deep with files of awkward sizes, and records what each folder holds.
class GeneratedTree {
public:
    // Keeps a reference to the tree, which must outlive this object, and creates everything on
    // disk at once. The cluster size must not be 0, since rounding divides by it.
    explicit GeneratedTree(const TempTree& tree, std::uint64_t cluster) : tree_(tree), cluster_(cluster) {
        // Indexing creates a zeroed record, so a folder is expected in the scan even if it gets no
        // files.
        facts[tree.root()];
        fill(L"", 0);
        // More entries than one cancel-check interval in one folder.
        tree.add_folder(L"wide");
        // The sizes cycle through 0, 1 and 2 bytes, so 200 of the 300 files take one cluster and
        // the empty ones take none.
        for (int i = 0; i < 300; ++i) add_file(L"wide", L"w" + std::to_wstring(i), i % 3);
        ++folders;
        // Listed but never entered: contributes nothing.
        tree.add_folder(L"Config.Msi");
        // Goes straight to the tree and past the add_file below, so neither the folder nor its
        // 50000 bytes enter the expected totals.
        tree.add_file(L"Config.Msi\\skipped", 50000);
    }

    std::map<std::wstring, FolderFacts> facts;  // by display path
    // folders leaves out the root while facts includes it: 39 nested folders and "wide" make 40,
    // against 41 records. The files come to 262 from fill and 300 in "wide".
    std::uint64_t files = 0, folders = 0, bytes = 0;

private:
    void add_file(const std::wstring& folder, const std::wstring& name, std::uint64_t size) {
        tree_.add_file(folder.empty() ? name : folder + L"\\" + name, size);
        FolderFacts& f = facts[folder.empty() ? tree_.root() : tree_.path(folder)];
        f.own_size += rounded(size, cluster_);
        ++f.file_count;
        ++files;
        bytes += rounded(size, cluster_);
    }

    // Adds 4 files at the top and one more per level down, then three subfolders, each filled the
    // same way, down to depth 3. The size index runs on across folders, so neighbours get
    // different mixes of the eight sizes.
    void fill(const std::wstring& folder, int depth) {
        static constexpr std::uint64_t sizes[] = {0, 1, 4095, 4096, 4097, 12345, 65536, 100001};
        for (int i = 0; i < 4 + depth; ++i) {
            add_file(folder, L"f" + std::to_wstring(i) + L".bin", sizes[(seed_++) % std::size(sizes)]);
        }
        if (depth == 3) return;
        for (const wchar_t* name : {L"a", L"B", L"\u00E9t\u00E9"}) {
            const std::wstring sub = folder.empty() ? name : folder + L"\\" + name;
            tree_.add_folder(sub);
            facts[tree_.path(sub)];
            ++folders;
            fill(sub, depth + 1);
        }
    }

    const TempTree& tree_;
    std::uint64_t cluster_;
    std::size_t seed_ = 0;
};

// Runs a scan to its end on this thread and then takes the event without waiting, so the event
// must already be in the channel when run_scan returns.
ScanEvent scan_event(const PlatformPath& root, std::uint64_t workers) {
    const WinFileSystem fs;
    std::atomic<bool> cancel{false};
    ScanProgress progress;
    auto [tx, rx] = make_channel<ScanEvent>();
    run_scan(fs, root, workers, cancel, progress, tx);
    auto event = rx.try_recv();
    if (event.status != RecvStatus::Value) {
        ADD_FAILURE() << "no event";
        return {};
    }
    return std::move(*event.value);
}

// Takes the tree out of a finished scan. Any other outcome is recorded as a failure and gives an
// empty tree, so callers check the nodes before using them.
ScanTree scanned(const PlatformPath& root, std::uint64_t workers) {
    ScanEvent event = scan_event(root, workers);
    auto* finished = std::get_if<ScanEvent::Finished>(&event.outcome);
    if (!finished) {
        ADD_FAILURE() << "the scan did not finish";
        return {};
    }
    return std::move(finished->tree);
}

// The tree in child order, with every fact a reader can see, independent of node ids.
std::vector<std::tuple<std::wstring, std::string, std::uint64_t, std::uint64_t, std::uint64_t>> walk(
    const ScanTree& tree) {
    std::vector<std::tuple<std::wstring, std::string, std::uint64_t, std::uint64_t, std::uint64_t>> out;
    std::vector<NodeId> stack{tree.root};
    while (!stack.empty()) {
        const NodeId id = stack.back();
        const Node& n = tree.nodes.at(id);
        stack.pop_back();
        out.emplace_back(node_path(tree, id), std::string(n.name()), n.size, n.own_size, n.file_count);
        // Children go on the stack in reverse so that the first one is taken off first, which
        // gives each folder before its content and siblings in their stored order.
        for (auto it = n.children.rbegin(); it != n.children.rend(); ++it) stack.push_back(*it);
    }
    return out;
}

TEST(WholeScan, CountsWhatTheTestCreatedWithAnyNumberOfWorkers) {
    TempTree tree;
    const std::uint32_t cluster = testing::system_cluster_size(tree.root());
    ASSERT_GT(cluster, 0u);
    const GeneratedTree generated(tree, cluster);
    unsigned long link_error = 0;
    // The link points at a folder that is already counted. It is left out of the expected facts,
    // so a scan that entered it would show extra folders and bytes. Where links can't be made, the
    // rest of the test still holds.
    const bool linked = tree.add_folder_link(L"link", L"a", link_error);

    const ScanTree one = scanned(tree.root(), 1);
    const ScanTree eight = scanned(tree.root(), 8);
    for (const ScanTree* t : {&one, &eight}) {
        ASSERT_FALSE(t->nodes.empty());
        EXPECT_EQ(t->total_files, generated.files);
        EXPECT_EQ(t->total_folders, generated.folders);
        EXPECT_EQ(t->unreadable_folders, 0u);
        EXPECT_EQ(t->root_node().size, generated.bytes);
        EXPECT_EQ(t->root_node().name(), path_to_text(tree.root().substr(tree.root().rfind(L'\\') + 1)));
        // Equal counts here and a match for each path below mean that the scan found exactly the
        // expected folders, without "Config.Msi".
        EXPECT_EQ(t->nodes.size(), generated.facts.size());
        for (NodeId id = 0; id < t->nodes.size(); ++id) {
            const Node& n = t->nodes[id];
            const std::wstring path = node_path(*t, id);
            auto it = generated.facts.find(path);
            ASSERT_NE(it, generated.facts.end()) << "unexpected folder " << path_to_text(path);
            EXPECT_EQ(n.own_size, it->second.own_size) << path_to_text(path);
            EXPECT_EQ(n.file_count, it->second.file_count) << path_to_text(path);
        }
    }
    // Workers may finish folders in a different order and number the nodes differently, so the
    // trees are compared by path and content rather than by id.
    EXPECT_EQ(walk(one), walk(eight));
    if (!linked) std::printf("no folder link under this system (error %lu)\n", link_error);
}

// The link gets no node of its own, which leaves the root and "target". The 10000 bytes count
// once, as 12288 on a volume with 4096-byte clusters.
TEST(WholeScan, CountsWhatIsBehindAFolderLinkOnce) {
    const std::wstring fixture = testing::link_fixture();
    const ScanTree t = scanned(fixture, 4);
    ASSERT_EQ(t.nodes.size(), 2u);
    EXPECT_EQ(t.nodes[1].name(), "target");
    EXPECT_EQ(t.total_files, 1u);
    EXPECT_EQ(t.root_node().size, rounded(10000, testing::system_cluster_size(fixture)));
}

// A root that can't be listed ends the scan with a Failed event carrying the path and the system's
// text, not with an empty tree.
TEST(WholeScan, FailsOnAnUnreadableRootWithThePathErrorText) {
    TempTree tree;
    const std::wstring invalid = tree.root() + L"\\bad\x01name";  // ERROR_INVALID_NAME
    const ScanEvent event = scan_event(invalid, 2);
    const auto* failed = std::get_if<ScanEvent::Failed>(&event.outcome);
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(failed->message, path_error_text(invalid, 123));
}

}  // namespace
}  // namespace vesk::fs
