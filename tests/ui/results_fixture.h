/*
 * Runs a first scan to its end inside the constructor, so a test begins with rows and tree filled.
 * Folder reads leave out whatever the gone set covers, so an item added there vanishes at the next
 * scan while the tree already loaded stays as it is. The lookups by name give indexes into the
 * current rows or tree, to be looked up again once either is rebuilt.
 */
#pragma once
// A window showing the results of a scan of a fake tree at 1280 x 800, on a fake disk from which items
// can be taken away (as a move to the Recycle Bin would) and on which paths can be protected.

#include <memory>
#include <set>
#include <string_view>

#include <gtest/gtest.h>

#include "fake_window_host.h"
#include "ui/app_state.h"
#include "ui/scan_lifecycle.h"

namespace vesk::testing {

using ui::AppState;
using ui::ListRow;
using ui::ViewMode;

class ShellFileSystem : public FakeFileSystem {
public:
    using FakeFileSystem::FakeFileSystem;

    ReadDirResult read_dir(const PlatformPath& folder, const std::atomic<bool>& cancel) const override {
        ReadDirResult result = FakeFileSystem::read_dir(folder, cancel);
        if (!result) return result;
        std::vector<DirEntry> kept;
        for (DirEntry& e : result.value())
            if (!removed(entry_path(*this, folder, e))) kept.push_back(std::move(e));
        return kept;
    }
    // Exact match only: a path inside a protected folder is not covered by it.
    bool is_protected_location(const PlatformPath& path) const override {
        return protected_paths.contains(path);
    }

    // With docs gone, docs/a.txt is removed too but docs2 stays, as a slash must follow the
    // prefix. The size test keeps path[r.size()] in range.
    bool removed(const PlatformPath& path) const {
        for (const PlatformPath& r : gone)
            if (path == r ||
                (path.size() > r.size() && path.starts_with(r) && path[r.size()] == PathChar('/')))
                return true;
        return false;
    }

    std::set<PlatformPath> gone;
    std::set<PlatformPath> protected_paths;
};

struct Results {
    // Declared before host, which is constructed from it.
    std::shared_ptr<ShellFileSystem> fs;
    FakeWindowHost host;
    AppState state = ui::make_app_state(96, false, std::nullopt);

    explicit Results(std::string_view description, std::shared_ptr<const HistoryStore> history = nullptr)
        : fs(std::make_shared<ShellFileSystem>(description)), host(fs) {
        host.history = std::move(history);
        state.client_width = 1280;
        state.client_height = 800;
        // The work happens in run_thread, then poll_scan brings the outcome into state. This takes
        // thread 0, so a test's next scan is thread 1.
        ui::start_scan(state, host, fs->root());
        host.run_thread(0);
        ui::poll_scan(state, host);
        EXPECT_EQ(state.mode, ViewMode::Results);
    }

    // A recycle that takes the item off the disk, as the shell would.
    void recycle_removes() {
        // Captures this, so the fixture must not be moved or copied afterwards.
        host.on_recycle = [this](const PlatformPath& p) {
            fs->gone.insert(p);
            host.gone.insert(p);
        };
    }

    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const ListRow& r : state.list_rows) out.push_back(r.name);
        return out;
    }
    std::uint64_t row_named(std::string_view name) const {
        for (std::uint64_t i = 0; i < state.list_rows.size(); ++i)
            if (state.list_rows[i].name == name) return i;
        // The failure doesn't stop the test, which goes on with row 0.
        ADD_FAILURE() << "no row " << name;
        return 0;
    }
    // Where folders share a name, the lowest id wins.
    NodeId node_named(std::string_view name) const {
        for (NodeId i = 0; i < state.tree->nodes.size(); ++i)
            if (state.tree->nodes[i].name() == name) return i;
        ADD_FAILURE() << "no folder " << name;
        return 0;
    }
    const Node& node(std::string_view name) const { return state.tree->nodes[node_named(name)]; }
};

}  // namespace vesk::testing
