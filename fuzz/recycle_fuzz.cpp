// The window model through the fake host: a small fake tree drawn from the input is scanned, then a
// sequence of folder selections, sort changes and moves to the Recycle Bin (answered Yes or No, failing
// or not, the item taken off the fake disk whenever the shell really moved it) is applied. After every
// step the corrected tree must equal a fresh scan of what is left on the disk: the totals, every
// folder's sizes and counts, and the rows of the folder in view.

#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "fuzz_check.h"
#include "ui/app_state.h"
#include "ui/fake_window_host.h"
#include "ui/folder_views.h"
#include "ui/recycle.h"
#include "ui/scan_lifecycle.h"

namespace {

using vesk::fuzz::FuzzInput;
using vesk::fuzz::quoted;
using vesk::testing::FakeWindowHost;

// The fake disk, without what was moved to the Recycle Bin (an item and everything below it).
class ShrinkingFileSystem : public vesk::testing::FakeFileSystem {
public:
    using FakeFileSystem::FakeFileSystem;

    vesk::ReadDirResult read_dir(const vesk::PlatformPath& folder,
                                 const std::atomic<bool>& cancel) const override {
        vesk::ReadDirResult result = FakeFileSystem::read_dir(folder, cancel);
        if (!result) return result;
        std::vector<vesk::DirEntry> kept;
        for (vesk::DirEntry& e : result.value())
            if (!removed(folder + '/' + e.name)) kept.push_back(std::move(e));
        return kept;
    }
    bool is_protected_location(const vesk::PlatformPath&) const override { return false; }

    bool removed(const vesk::PlatformPath& path) const {
        for (const auto& r : gone)
            if (path == r || (path.size() > r.size() && path.starts_with(r) && path[r.size()] == '/'))
                return true;
        return false;
    }

    std::set<vesk::PlatformPath> gone;
};

struct Shown {
    std::uint64_t size, own_size, file_count, children;
    friend bool operator==(const Shown&, const Shown&) = default;
};

// Every folder reachable from the root, by the names on the way down.
std::map<std::string, Shown> folders_of(const vesk::ScanTree& tree) {
    std::map<std::string, Shown> out;
    std::vector<std::pair<vesk::NodeId, std::string>> todo{{tree.root, ""}};
    while (!todo.empty()) {
        auto [id, key] = todo.back();
        todo.pop_back();
        const vesk::Node& n = tree.nodes.at(id);
        out[key] = {n.size, n.own_size, n.file_count, n.children.size()};
        for (vesk::NodeId c : n.children)
            todo.emplace_back(c, key + "/" + std::string(tree.nodes.at(c).name()));
    }
    return out;
}

// The folder with this key, or nothing.
std::optional<vesk::NodeId> find_folder(const vesk::ScanTree& tree, std::string_view key) {
    vesk::NodeId id = tree.root;
    while (!key.empty()) {
        key.remove_prefix(1);
        const std::string_view name = key.substr(0, key.find('/'));
        key.remove_prefix(name.size());
        const vesk::Node& n = tree.nodes.at(id);
        bool found = false;
        for (vesk::NodeId c : n.children)
            if (tree.nodes.at(c).name() == name) id = c, found = true;
        if (!found) return std::nullopt;
    }
    return id;
}

std::string key_of(const vesk::ScanTree& tree, vesk::NodeId id) {
    std::string key;
    for (; id != tree.root; id = *tree.nodes.at(id).parent())
        key = "/" + std::string(tree.nodes.at(id).name()) + key;
    return key;
}

struct Window {
    FakeWindowHost host;
    vesk::ui::AppState state = vesk::ui::make_app_state(96, false, std::nullopt);

    explicit Window(std::shared_ptr<ShrinkingFileSystem> fs) : host(fs) {
        host.processors = 1;
        state.client_width = 1280;
        state.client_height = 800;
        vesk::ui::start_scan(state, host, fs->root());
        CHECK(host.threads.size() == 1, "the scan did not start");
        host.run_thread(0);
        vesk::ui::poll_scan(state, host);
        CHECK(state.mode == vesk::ui::ViewMode::Results && state.tree,
              "the scan of the fake disk did not finish");
    }
};

// A row as shown: name, size, the Items column (folders only) and whether it is a folder.
using RowKey = std::tuple<std::string, std::uint64_t, std::optional<std::uint64_t>, bool>;

std::multiset<RowKey> rows_of(const vesk::ui::AppState& state) {
    std::multiset<RowKey> out;
    for (const vesk::ui::ListRow& r : state.list_rows) out.insert({r.name, r.size, r.items, r.is_folder});
    return out;
}

void check_against_fresh_scan(const Window& w, const std::shared_ptr<ShrinkingFileSystem>& fs,
                              const std::string& log) {
    Window fresh(fs);
    const vesk::ScanTree& got = *w.state.tree;
    const vesk::ScanTree& want = *fresh.state.tree;
    CHECK(got.root_node().size == want.root_node().size && got.total_files == want.total_files &&
              got.total_folders == want.total_folders,
          "after " << log << ": root size " << got.root_node().size << ", " << got.total_files << " files, "
                   << got.total_folders << " folders; a fresh scan: " << want.root_node().size << ", "
                   << want.total_files << ", " << want.total_folders);
    const auto got_folders = folders_of(got), want_folders = folders_of(want);
    for (const auto& [key, shown] : want_folders) {
        const auto it = got_folders.find(key);
        CHECK(it != got_folders.end(),
              "after " << log << ": folder " << quoted(key) << " is missing from the tree");
        const Shown& seen = it->second;
        CHECK(
            seen.size == shown.size && seen.file_count == shown.file_count && seen.children == shown.children,
            "after " << log << ": folder " << quoted(key) << " shows size " << seen.size << " ("
                     << seen.file_count << " files, " << seen.children << " folders), a fresh scan "
                     << shown.size << " (" << shown.file_count << " files, " << shown.children
                     << " folders)");
        CHECK(it->second == shown, "after " << log << ": folder " << quoted(key) << " shows size "
                                            << it->second.size << " (own " << it->second.own_size << ", "
                                            << it->second.file_count << " files, " << it->second.children
                                            << " folders), a fresh scan " << shown.size << " (own "
                                            << shown.own_size << ", " << shown.file_count << " files, "
                                            << shown.children << " folders)");
    }
    CHECK(got_folders.size() == want_folders.size(), "after "
                                                         << log << ": the tree shows " << got_folders.size()
                                                         << " folders, a fresh scan " << want_folders.size());

    // The rows of the folder in view, as a fresh window shows the same folder.
    const std::string in_view = key_of(got, w.state.folder_in_view);
    const auto same = find_folder(want, in_view);
    CHECK(same.has_value(),
          "after " << log << ": the folder in view " << quoted(in_view) << " is gone from the disk");
    vesk::ui::select_folder(fresh.state, fresh.host, *same);
    CHECK(rows_of(w.state) == rows_of(fresh.state),
          "after " << log << ": the list of " << quoted(in_view) << " differs from a fresh listing");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput in(data, size);
    auto fs = std::make_shared<ShrinkingFileSystem>();

    // The tree: each item inside one of the folders made before it, named uniquely within the tree.
    static constexpr std::string_view names[] = {"a", "B", "c d", "\u00E9", "x.txt", "t ", "Music"};
    std::vector<std::string> folders{""};
    std::string described;
    const std::size_t items = in.below(16) + 1;
    for (std::size_t i = 0; i < items; ++i) {
        const std::string& parent = folders[in.below(folders.size())];
        const std::string rel = (parent.empty() ? "" : parent + "/") +
                                std::string(names[in.below(std::size(names))]) + std::to_string(i);
        if (in.u8() < 80) {
            fs->add_folder(rel);
            folders.push_back(rel);
            described += rel + "/ ";
        } else {
            const std::uint64_t bytes = in.sized_u64() & ((std::uint64_t{1} << 44) - 1);
            fs->add_file(rel, bytes);
            described += rel + "=" + std::to_string(bytes) + " ";
        }
    }

    Window w(fs);
    std::string log = "tree " + described;
    for (int step = 0; step < 8 && !in.empty(); ++step) {
        const std::uint8_t op = in.u8();
        if (op < 60) {
            const auto all = folders_of(*w.state.tree);
            auto it = all.begin();
            std::advance(it, static_cast<std::ptrdiff_t>(in.below(all.size())));
            const auto id = find_folder(*w.state.tree, it->first);
            vesk::ui::select_folder(w.state, w.host, *id);
            log += "; select " + it->first;
        } else if (op < 80) {
            const auto column = static_cast<vesk::ui::ListColumn>(in.below(4));
            vesk::ui::set_sort(w.state, w.host, column);
            log += "; sort by " + std::to_string(int(column));
        } else {
            if (w.state.list_rows.empty()) continue;
            const std::uint64_t row = in.below(w.state.list_rows.size());
            const std::string name = w.state.list_rows[row].name;
            w.state.list_selection = row;
            const std::uint8_t how = in.u8();
            w.host.confirm_answer = how % 4 != 0;
            const bool fails = how % 8 >= 6;  // the shell reports a failure ...
            const bool moved_anyway =
                fails && how >= 128;  // ... sometimes after moving the item all the same
            w.host.recycle_error = fails ? std::optional<std::string>("Access is denied.") : std::nullopt;
            w.host.on_recycle = [&, fails, moved_anyway](const vesk::PlatformPath& p) {
                if (fails && !moved_anyway) return;
                fs->gone.insert(p);
                w.host.gone.insert(p);
            };
            vesk::ui::move_to_recycle_bin(w.state, w.host);
            log += "; recycle " + name + (w.host.confirm_answer ? "" : " (No)") +
                   (fails ? moved_anyway ? " (fails, moved)" : " (fails)" : "");
        }
        check_against_fresh_scan(w, fs, log);
    }
    return 0;
}
