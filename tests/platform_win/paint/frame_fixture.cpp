/*
 * Builds application states by hand, without scanning a disk, so that painted frames are
 * repeatable. A fixed folder tree is the base of the results state, and the files, types and
 * changes states each start from that one and add their own data; the scanning and idle states
 * start from an empty application state. Node ids, selections and file lists refer to each other
 * by position, so reordering the folder list means revising the ids used further down. The last
 * function turns a state into the model that is painted.
 */
#include "frame_fixture.h"

#include <atomic>
#include <cctype>
#include <memory>
#include <utility>
#include <vector>

#include "core/format.h"
#include "core/scan_tree.h"
#include "platform_win/fs_rules/path_forms.h"
#include "ui/folder_views.h"
#include "ui/scan_history.h"
#include "ui/scan_lifecycle.h"

namespace vesk::testing {

using ui::AppState;
using ui::Layout;
using ui::ListColumn;
using ui::ListRow;
using ui::make_app_state;
using ui::PaintModel;
using ui::sort_list_rows;
using ui::ViewMode;

namespace {

// Decimal units: 1 GB here is 1,000,000,000 bytes.
constexpr std::uint64_t KB = 1000, MB = 1000 * KB, GB = 1000 * MB;

struct FolderSpec {
    const char* name;
    // Without the sub-folders, whose sizes are added by the roll-up. Projects has 2 GB of its own
    // and comes to 7.1 GB with its children (2 + 3.1 + 1.3 + 0.7), which is why it stands second
    // in size.
    std::uint64_t own_size;
    std::uint64_t files;
    std::int32_t parent;  // index into the list, -1 for the root's children
};

// The root is node 0, so the folder at place i of the list gets id i + 1: Videos is 1, Projects 2
// and vesk 9. A parent must stand before its children in the list, because its node is looked up
// while they are being added.
ScanTree fixture_tree() {
    // The root, then its sub-folders (already in size order), then the children of "Projects".
    const FolderSpec folders[] = {
        {"Videos", 18 * GB + 400 * MB, 42, -1},
        {"Projects", 2 * GB, 310, -1},
        {"Photos", 6 * GB + 250 * MB, 1893, -1},
        {"Music", 3 * GB + 800 * MB, 612, -1},
        {"Documents", 1 * GB + 120 * MB, 264, -1},
        {"Downloads", 940 * MB, 37, -1},
        {"Games", 620 * MB, 18, -1},
        {"Empty folder", 0, 0, -1},
        {"vesk", 3 * GB + 100 * MB, 1204, 1},
        {"website", 1 * GB + 300 * MB, 402, 1},
        {"archive", 700 * MB, 55, 1},
    };
    ScanTree tree;
    tree.root_path = path_from_text("C:\\Users\\demo\\Fixture");
    tree.join_rule = &fs::join_as_listed;
    Node root;
    root.set_name("Fixture");
    root.own_size = 2 * GB + 350 * MB;
    root.file_count = 9;
    tree.nodes.push_back(std::move(root));
    for (const FolderSpec& f : folders) {
        // -1 gives the root, node 0; the 1 of "vesk" gives node 2, Projects.
        const NodeId parent = f.parent < 0 ? 0 : static_cast<NodeId>(f.parent) + 1;
        Node n;
        n.set_parent(parent);
        n.set_name(f.name);
        n.own_size = f.own_size;
        n.file_count = f.files;
        // The size before the push is the id the new node is about to get, so this line must come
        // before the push_back below.
        tree.nodes[parent].children.push_back(tree.nodes.size());
        tree.nodes.push_back(std::move(n));
    }
    roll_up(tree.nodes);
    sort_children(tree.nodes);
    for (const Node& n : tree.nodes) tree.total_files += n.file_count;
    // The root does not count as a folder of its own: 12 nodes give 11 folders.
    tree.total_folders = tree.nodes.size() - 1;
    tree.elapsed_ms = 2340;
    return tree;
}

struct FileSpec {
    const char* name;
    std::uint64_t size;
};

// Builds the list of the root's direct contents. Folder rows carry their node id and item count;
// file rows have neither, since the tree keeps no node for a file. Both kinds take their share
// from the root's total size, so the tree must have been rolled up before.
std::vector<ListRow> root_rows(const ScanTree& tree) {
    const Node& root = tree.root_node();
    std::vector<ListRow> rows;
    for (NodeId id : root.children) {
        const Node& n = tree.nodes[id];
        rows.push_back(ListRow{id, items(n), std::string(n.name()), node_path(tree, id), n.size,
                               share_of_parent(n.size, root.size), true});
    }
    // Nine files, the number the root's file_count gives; keep the two in step.
    const FileSpec files[] = {
        {"disk-image.iso", 1 * GB + 200 * MB},
        {"backup-2024.zip", 640 * MB},
        {"recording.wav", 310 * MB},
        {"installer.msi", 96 * MB},
        {"notes.txt", 18 * KB},
        {"report.pdf", 2 * MB + 400 * KB},
        {"photo.jpg", 3 * MB + 100 * KB},
        {"desktop.ini", 282},
        {"todo.md", 0},
    };
    for (const FileSpec& f : files) {
        rows.push_back(ListRow{std::nullopt, std::nullopt, f.name,
                               path_from_text(path_to_text(tree.root_path) + "\\" + f.name), f.size,
                               share_of_parent(f.size, root.size), false});
    }
    sort_list_rows(rows, ListColumn::Size, true);
    return rows;
}

}  // namespace

// The shared base of the results views. The tree has to be in place first, because the root path,
// the tree rows and the list rows are all taken from it.
AppState results_state(bool dark, std::uint32_t dpi) {
    AppState state = make_app_state(dpi, dark, std::string("Local Disk (C:)"));
    state.tree = fixture_tree();
    state.scanned_root = state.tree->root_path;
    state.mode = ViewMode::Results;
    state.folder_in_view = 0;
    state.tree_selection = 0;
    state.expanded = {0, 2};  // the root and "Projects"
    // Comes after `expanded` is filled, so that the rows include the children of Projects.
    rebuild_tree_rows(state);
    state.list_rows = root_rows(*state.tree);
    // Row 1 is Projects: its 7.1 GB come right after the 18.4 GB of Videos.
    state.list_selection = 1;
    return state;
}

namespace {

// What the scan of the fixture tree kept of its files.
FileStats fixture_file_stats() {
    struct KeptFile {
        // A node id in the fixture tree, not a place in its folder list: 1 is Videos, 6 Downloads,
        // 9 vesk, and 0 the root itself.
        NodeId folder;
        const char* name;
        std::uint64_t size;
        std::int64_t modified;
    };
    // Written in descending order of size; the loop below copies them as they stand, so a new
    // entry has to go in at its proper place.
    const KeptFile files[] = {
        {1, "Holiday 2025 (4K).mp4", 6 * GB + 200 * MB, 1'752'400'000},
        {1, "Wedding.mov", 4 * GB + 100 * MB, 1'690'100'000},
        {1, "clip-0193.mp4", 1 * GB + 900 * MB, 1'760'300'000},
        {0, "disk-image.iso", 1 * GB + 200 * MB, 1'731'000'000},
        {6, "ubuntu-24.04-desktop-amd64.iso", 900 * MB, 1'714'000'000},
        {9, "vesk-build.7z", 820 * MB, 1'781'200'000},
        {0, "backup-2024.zip", 640 * MB, 1'735'600'000},
        {7, "game-data.pak", 590 * MB, 1'701'800'000},
        {4, "Concert (live).flac", 520 * MB, 1'655'000'000},
        {9, "debug.pdb", 410 * MB, 1'781'100'000},
        {0, "recording.wav", 310 * MB, 1'744'900'000},
        {0, "installer.msi", 96 * MB, 1'725'300'000},
        {3, "IMG_4031.CR3", 48 * MB, 1'748'800'000},
        {5, "Thesis final v7.docx", 38 * MB, 1'779'900'000},
    };
    // Totals over the whole scan, of which the kept files are just a part: mp4 has 14.3 GB in 38
    // files, while the two kept ones make up 8.1 GB. The totals must not fall below the kept
    // files' sum; iso matches it exactly, 1.2 + 0.9 = 2.1 GB in 2 files.
    struct Type {
        const char* extension;
        FileCategory category;
        std::uint64_t size, files;
    };
    const Type types[] = {
        {"mp4", FileCategory::Video, 14 * GB + 300 * MB, 38},
        {"cr3", FileCategory::Images, 4 * GB + 900 * MB, 1204},
        {"mov", FileCategory::Video, 4 * GB + 100 * MB, 4},
        {"flac", FileCategory::Audio, 2 * GB + 900 * MB, 310},
        {"iso", FileCategory::DiskImages, 2 * GB + 100 * MB, 2},
        {"zip", FileCategory::Archives, 1 * GB + 400 * MB, 21},
        {"jpg", FileCategory::Images, 1 * GB + 350 * MB, 689},
        {"wav", FileCategory::Audio, 900 * MB, 302},
        {"7z", FileCategory::Archives, 820 * MB, 1},
        {"", FileCategory::Other, 800 * MB, 900},
        {"docx", FileCategory::Documents, 700 * MB, 140},
        {"pak", FileCategory::Other, 590 * MB, 18},
        {"pdf", FileCategory::Documents, 420 * MB, 124},
        {"pdb", FileCategory::Programs, 410 * MB, 12},
        {"txt", FileCategory::Code, 300 * MB, 800},
        {"msi", FileCategory::Programs, 96 * MB, 1},
        {"md", FileCategory::Code, 50 * MB, 200},
    };
    FileStats stats;
    for (const KeptFile& f : files)
        stats.largest.push_back({f.folder, FolderName(f.name), f.size, f.modified});
    for (const Type& t : types) {
        TypeStats type{t.extension, false, t.category, t.size, t.files, {}};
        // Picks this type's files out of the finished list above, so they keep its order by size.
        for (const LargeFile& f : stats.largest) {
            const std::string_view name = f.name.text();
            // The last dot counts: "ubuntu-24.04-desktop-amd64.iso" gives "iso", not
            // "04-desktop-amd64.iso".
            const std::size_t dot = name.rfind('.');
            std::string ext =
                dot == std::string_view::npos ? std::string() : std::string(name.substr(dot + 1));
            // The table holds lower-case extensions, so "IMG_4031.CR3" has to become "cr3" to
            // match. The cast to unsigned char is needed because tolower is undefined for negative
            // values other than EOF.
            for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (ext == t.extension) type.largest.push_back(f);
        }
        stats.types.push_back(std::move(type));
    }
    return stats;
}

}  // namespace

// The file statistics go in before the view is switched, so that the switch finds them. The
// selection is set last, since it is an index into the rows of the new view and not into the
// folder list of results_state.
AppState files_state(bool dark, std::uint32_t dpi) {
    AppState state = results_state(dark, dpi);
    state.client_width = 1280;
    state.client_height = 800;
    state.tree->file_stats = fixture_file_stats();
    ui::show_view(state, ui::ResultsView::Files);
    state.list_selection = 1;
    return state;
}

AppState types_state(bool dark, std::uint32_t dpi) {
    AppState state = results_state(dark, dpi);
    state.client_width = 1280;
    state.client_height = 800;
    state.tree->file_stats = fixture_file_stats();
    ui::show_view(state, ui::ResultsView::Types);
    // The largest type, mp4.
    state.list_selection = 0;
    return state;
}

// Works backwards from the present sizes: it decides how much each folder changed, adds those
// changes up the tree, and subtracts them from the sizes of now to get the sizes of the previous
// scan.
AppState changes_state(bool dark, std::uint32_t dpi) {
    AppState state = results_state(dark, dpi);
    const ScanTree& tree = *state.tree;
    // Each folder's own change; a folder's change is its own plus its sub-folders'.
    const auto own_change = [](std::string_view name) -> std::int64_t {
        if (name == "Videos") return 2 * GB + 400 * MB;
        if (name == "Photos") return 180 * MB;
        if (name == "vesk") return 450 * MB;
        // Converted to signed before the minus; negating the unsigned value would wrap around to a
        // huge number.
        if (name == "Downloads") return -static_cast<std::int64_t>(1 * GB + 300 * MB);
        return 0;
    };
    std::vector<std::int64_t> change(tree.nodes.size());
    // Runs from the highest id down. Children have higher ids than their parent, so a folder's
    // change is complete before it is passed on: the 450 MB of vesk (9) reach Projects (2) and
    // then the root (0). The test-and-decrement form lets the unsigned id reach 0 and still stop.
    for (NodeId id = tree.nodes.size(); id-- > 0;) {
        const Node& n = tree.nodes[id];
        // Games is new, so its whole 620 MB count as growth for the root.
        change[id] += n.name() == "Games" ? static_cast<std::int64_t>(n.size) : own_change(n.name());
        if (const std::optional<NodeId> parent = parent_of(tree, id)) change[*parent] += change[id];
    }
    Baseline baseline;
    // No folder has an earlier size at first, and the loop skips Games, which leaves it marked as
    // new. Downloads gets 940 MB + 1.3 GB = 2.24 GB; the subtraction is signed because a change
    // can be negative.
    baseline.before.assign_none(tree.nodes.size());
    for (NodeId id = 0; id < tree.nodes.size(); ++id)
        if (tree.nodes[id].name() != "Games")
            baseline.before.set(
                id, static_cast<std::uint64_t>(static_cast<std::int64_t>(tree.nodes[id].size) - change[id]));
    state.history = ui::ScanHistory{std::move(baseline), "since 12 Jul 2026 14:05"};
    std::vector<ListRow> rows(state.list_rows.begin(), state.list_rows.end());
    // Needs the history set above, which node_change reads through the state. File rows have no
    // node and keep their default change.
    for (ListRow& r : rows)
        if (r.node) r.change = ui::node_change(state, *r.node);
    state.list_rows = std::move(rows);
    state.list_selection = 1;
    return state;
}

AppState scanning_state(bool dark, std::uint32_t dpi, bool stopping) {
    AppState state = make_app_state(dpi, dark, std::string("Local Disk (C:)"));
    state.mode = ViewMode::Scanning;
    ScanJob job;
    job.path = path_from_text("C:\\Users\\demo\\Fixture");
    // The job's cancel flag and stop_requested below get the same value, so the state is
    // consistent however the stop is looked up.
    job.cancel = std::make_shared<std::atomic<bool>>(stopping);
    job.progress = std::make_shared<ScanProgress>();
    job.progress->files = 48213;
    job.progress->folders = 5127;
    job.progress->bytes = 21 * GB + 730 * MB;
    state.scan_job = std::move(job);
    state.stop_requested = stopping;
    return state;
}

AppState idle_state(bool dark, std::uint32_t dpi, bool with_notice) {
    AppState state = make_app_state(dpi, dark, std::string("Local Disk (C:)"));
    if (with_notice) state.notice = ui::plain_notice("Scan cancelled.");
    return state;
}

// Computes the layout from the state and size alone, so a test that calls compute_layout with the
// same arguments gets the rectangles that were painted. The elapsed time is passed in as a number
// instead of read from a clock, which keeps animated frames repeatable.
PaintModel fixture_model(const AppState& state, const Fonts* fonts, std::int32_t width, std::int32_t height,
                         std::uint64_t elapsed_ms) {
    const Layout layout = compute_layout(state, width, height);
    return make_paint_model(state, layout, fonts, status_text(state), elapsed_ms);
}

}  // namespace vesk::testing
