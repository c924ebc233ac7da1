/*
 * Runs the move of the selected list row to the Recycle Bin against a fake window host and a fake
 * disk, and checks what is left of the scanned tree, the list and the selection. A test selects a
 * row, sets how the host answers the question and the move, then calls move_to_recycle_bin once or
 * more; the host's records show which boxes appeared and which items were handed over. The order
 * that must hold is refusal, then question, then move, then an update of the tree that follows
 * what is really on the disk. The message texts and remove_item_from_tree are also tested
 * directly.
 */
#include "ui/recycle.h"

#include <gtest/gtest.h>

#include <string>

#include "results_fixture.h"
#include "ui/folder_views.h"

namespace vesk::ui {
namespace {

using testing::Results;

TEST(RecycleTexts, FailureWithAndWithoutErrorAndCancellation) {
    // The error's own full stop is kept inside the parentheses, hence "denied.)." in the middle of
    // the expected text.
    EXPECT_EQ(recycle_failure_text("C:\\a\\b.txt", RECYCLE_STEP_OPEN, "Access is denied."),
              "Could not move \"C:\\a\\b.txt\" to the Recycle Bin (the item could not be opened: Access is "
              "denied.). The Recycle Bin may be unavailable or disabled on this drive, or the item may be "
              "protected (access denied or blocked by Controlled Folder Access).");
    // Without an error only the phrase for the step stands in the parentheses, with no colon after
    // it; the advice that follows is the same.
    EXPECT_EQ(
        recycle_failure_text("C:\\x", RECYCLE_STEP_VERIFY, std::nullopt),
        "Could not move \"C:\\x\" to the Recycle Bin (Windows did not remove the item). The Recycle Bin "
        "may be unavailable or disabled on this drive, or the item may be protected (access denied or "
        "blocked by Controlled Folder Access).");
    EXPECT_EQ(recycle_cancelled_text("C:\\x"),
              "Moving \"C:\\x\" to the Recycle Bin was cancelled or did not complete.");
}

// 30 files in deep (f00 the smallest), so the list scrolls; sizes of the ancestors are known.
std::string deep_tree() {
    std::string d = "sub/other.bin 50\n";
    // Sizes run from 100 for f00 to 129 for f29, so deep holds 30 × 100 + 435 = 3435 and sub holds
    // 3485 with other.bin. The zero before a single digit makes the names sort in number order.
    for (int i = 0; i < 30; ++i)
        d += "sub/deep/f" + std::string(i < 10 ? "0" : "") + std::to_string(i) + " " +
             std::to_string(100 + i) + "\n";
    return d;
}

// Starts with deep in view and its list scrolled to 100, so a test can tell a scroll position that
// was kept from one that was reset to the top.
struct DeepResults : Results {
    DeepResults() : Results(deep_tree()) {
        select_folder(state, host, node_named("deep"));
        // Must come after select_folder, which opens another list and may set the scroll itself.
        state.list_scroll = 100;
    }
};

TEST(Recycle, DoesNothingWithoutAResultOrASelectedRow) {
    DeepResults r;
    const auto before = r.state.tree->nodes[r.node_named("deep")].size;
    // Yes is the answer on offer, so a question asked by mistake would go on to a move and show up
    // in both records.
    r.host.confirm_answer = true;
    // No selection, then 30, the first index past the rows 0 to 29, then one far past the end.
    for (auto pick : {std::optional<std::uint64_t>{}, std::optional<std::uint64_t>{30},
                      std::optional<std::uint64_t>{99}}) {
        r.state.list_selection = pick;
        move_to_recycle_bin(r.state, r.host);
    }
    // Here the row is valid and only the mode forbids the move.
    r.state.list_selection = 0;
    r.state.mode = ViewMode::Idle;
    move_to_recycle_bin(r.state, r.host);
    // The host's records add up over the calls, so these two checks cover all four attempts at
    // once.
    EXPECT_TRUE(r.host.confirms.empty());
    EXPECT_TRUE(r.host.recycled.empty());
    EXPECT_EQ(r.state.tree->nodes[r.node_named("deep")].size, before);
}

TEST(Recycle, ProtectedLocationIsRefusedBeforeAnyQuestion) {
    DeepResults r;
    r.state.list_selection = r.row_named("f05");
    r.fs->protected_paths.insert(r.fs->path("sub/deep/f05"));
    // With a No the item would stay where it is anyway; a Yes proves that the protection alone
    // stops the move.
    r.host.confirm_answer = true;
    const auto rows = r.state.list_rows.size();
    move_to_recycle_bin(r.state, r.host);
    ASSERT_EQ(r.host.errors.size(), 1u);
    EXPECT_EQ(r.host.errors[0].caption, "Protected location");
    EXPECT_EQ(r.host.errors[0].text,
              "\"f05\" is a protected location and can't be moved to the Recycle Bin.");
    EXPECT_TRUE(r.host.confirms.empty());
    EXPECT_TRUE(r.host.recycled.empty());
    EXPECT_EQ(r.state.list_rows.size(), rows);
    EXPECT_EQ(r.state.list_selection, r.row_named("f05"));
}

TEST(Recycle, NoMovesNothingAndShowsNothingElse) {
    DeepResults r;
    r.state.list_selection = r.row_named("f05");
    r.host.confirm_answer = false;
    // A copy of the whole tree, since the call works on the one the state holds.
    const ScanTree before = *r.state.tree;
    move_to_recycle_bin(r.state, r.host);
    ASSERT_EQ(r.host.confirms.size(), 1u);
    EXPECT_EQ(r.host.confirms[0].caption, "Move to Recycle Bin");
    EXPECT_EQ(r.host.confirms[0].text, "Move \"f05\" to the Recycle Bin?");
    EXPECT_TRUE(r.host.recycled.empty());
    EXPECT_TRUE(r.host.errors.empty());
    EXPECT_EQ(r.state.tree->total_files, before.total_files);
    EXPECT_EQ(r.state.tree->root_node().size, before.root_node().size);
    EXPECT_EQ(r.state.list_selection, r.row_named("f05"));
}

TEST(Recycle, ConfirmedFileComesOffEveryAncestorAndTheList) {
    DeepResults r;
    // Makes the fake move really take the item off the disk. Tests that leave this out keep the
    // item in place, whatever the user answers.
    r.recycle_removes();
    r.host.confirm_answer = true;
    r.state.list_selection = r.row_named("f05");
    const NodeId deep = r.node_named("deep"), sub = r.node_named("sub");
    const ScanTree before = *r.state.tree;
    // Cleared so that the focus found on the list afterwards can only come from the move.
    r.state.list_has_focus = false;
    const int paints = r.host.invalidations;

    move_to_recycle_bin(r.state, r.host);

    EXPECT_EQ(r.host.recycled, std::vector<PlatformPath>{r.fs->path("sub/deep/f05")});
    EXPECT_TRUE(r.host.errors.empty());
    const ScanTree& t = *r.state.tree;
    // f05 weighs 100 + 5 = 105, and each folder above it loses exactly that: deep goes from 3435
    // to 3330, sub from 3485 to 3380, and the root, node 0, likewise.
    for (NodeId id : {deep, sub, NodeId{0}}) EXPECT_EQ(t.nodes[id].size, before.nodes[id].size - 105) << id;
    EXPECT_EQ(t.nodes[deep].file_count, 29u);
    EXPECT_EQ(t.total_files, before.total_files - 1);
    EXPECT_EQ(t.total_folders, before.total_folders);
    EXPECT_EQ(r.state.list_rows.size(), 29u);
    for (const ListRow& row : r.state.list_rows) EXPECT_NE(row.name, "f05");
    EXPECT_FALSE(r.state.list_selection);
    EXPECT_TRUE(r.state.list_has_focus);
    EXPECT_EQ(r.state.folder_in_view, deep);
    EXPECT_EQ(r.state.tree_selection, deep);
    // The 29 rows left are still tall enough for this position, so the view must not jump.
    EXPECT_EQ(r.state.list_scroll, 100);
    EXPECT_GT(r.host.invalidations, paints);
}

TEST(Recycle, ScrollIsOnlyClampedWhenTheListShrinks) {
    DeepResults r;
    r.recycle_removes();
    r.host.confirm_answer = true;
    // Far past the end on purpose: clamp_scrolls brings it back to the last valid position, which
    // is the bottom for 30 rows.
    r.state.list_scroll = 1000000;
    clamp_scrolls(r.state);
    const std::int32_t bottom = r.state.list_scroll;
    r.state.list_selection = 0;
    move_to_recycle_bin(r.state, r.host);
    EXPECT_EQ(r.state.list_scroll, bottom - 28);  // one row fewer at 96 DPI
}

TEST(Recycle, FolderTakesItsWholeSubtreeOffTheTotals) {
    // big holds 3 folders and 10 files in all.
    Results r(R"(
        keep.bin 7
        big/a 1
        big/b 2
        big/s1/c 3
        big/s1/d 4
        big/s2/e 5
        big/s2/f 6
        big/s2/g 7
        big/s3/h 8
        big/s3/i 9
        big/s3/j 10
    )");
    r.recycle_removes();
    r.host.confirm_answer = true;
    const NodeId big = r.node_named("big");
    // An expanded folder has its id in state.expanded; opening big first makes the later check
    // that the id is dropped mean something.
    expand(r.state, r.host, big);
    const ScanTree before = *r.state.tree;
    r.state.list_selection = r.row_named("big");

    move_to_recycle_bin(r.state, r.host);

    const ScanTree& t = *r.state.tree;
    // The three subfolders and big itself make four.
    EXPECT_EQ(t.total_folders, before.total_folders - 4);
    EXPECT_EQ(t.total_files, before.total_files - 10);
    // The files in big add up to 1 + 2 + … + 10 = 55, so the root goes from 62 to the 7 of
    // keep.bin.
    EXPECT_EQ(t.root_node().size, 7u);
    // Only folders are nodes: keep.bin is still in the list, yet the root has no children.
    EXPECT_TRUE(t.root_node().children.empty());
    EXPECT_FALSE(r.state.expanded.contains(big));
    EXPECT_EQ(r.names(), std::vector<std::string>{"keep.bin"});
    EXPECT_EQ(r.state.tree_rows.size(), 1u);  // only the root is left in the tree
}

TEST(Recycle, ShellErrorThenItemGoneStillUpdatesTheTree) {
    DeepResults r;
    r.recycle_removes();
    // The host reports a failure although the item does leave the disk. The error is shown, but
    // the tree follows the disk and not the report.
    r.host.recycle_error = "Could not move it.";
    r.host.confirm_answer = true;
    r.state.list_selection = r.row_named("f29");
    const auto files = r.state.tree->total_files;
    move_to_recycle_bin(r.state, r.host);
    ASSERT_EQ(r.host.errors.size(), 1u);
    EXPECT_EQ(r.host.errors[0],
              (testing::FakeWindowHost::Box{"Couldn't move it to the Recycle Bin", "Could not move it."}));
    EXPECT_EQ(r.state.tree->total_files, files - 1);
    EXPECT_FALSE(r.state.list_selection);
}

TEST(Recycle, ShellErrorWithTheItemStillThereChangesNothing) {
    DeepResults r;
    // The same failure without recycle_removes: the item is still on the disk, so the row, its
    // selection and the totals must all stay.
    r.host.recycle_error = "Could not move it.";
    r.host.confirm_answer = true;
    r.state.list_selection = r.row_named("f29");
    const auto files = r.state.tree->total_files;
    move_to_recycle_bin(r.state, r.host);
    EXPECT_EQ(r.host.errors.size(), 1u);
    EXPECT_EQ(r.state.tree->total_files, files);
    EXPECT_EQ(r.state.list_selection, r.row_named("f29"));
    EXPECT_EQ(r.state.list_rows.size(), 30u);
}

TEST(Recycle, ATreeReplacedDuringTheMoveIsLeftAlone) {
    DeepResults r;
    r.host.confirm_answer = true;
    r.state.list_selection = r.row_named("f05");
    // While the shell works, a folder dropped on the window is scanned to its end.
    r.host.on_recycle = [&r](const PlatformPath& p) {
        // The item has to be gone for the file system, which the new scan reads, and for the host
        // as well.
        r.fs->gone.insert(p);
        r.host.gone.insert(p);
        start_scan(r.state, r.host, r.fs->path("sub"));
        // Runs the scan thread started just above, the last in the list; poll_scan then puts the
        // finished tree in the state while move_to_recycle_bin is still waiting for the shell.
        r.host.run_thread(r.host.threads.size() - 1);
        poll_scan(r.state, r.host);
    };
    move_to_recycle_bin(r.state, r.host);
    ASSERT_EQ(r.state.mode, ViewMode::Results);
    ASSERT_EQ(r.state.tree->root_node().name(), "sub");
    // The new scan already saw the disk without the file; nothing is subtracted a second time.
    const ScanTree& t = *r.state.tree;
    // Every node's own size counted once must give the root's total; a change made to the root
    // alone would break the equality.
    std::uint64_t sum = 0;
    for (const Node& n : t.nodes) sum += n.own_size;
    EXPECT_EQ(t.root_node().size, sum);
}

TEST(Recycle, NamesAndPathsInTheBoxesHaveTheirControlsEscaped) {
    // A name with a line break would split the question; a right-to-left override would turn round
    // what follows it.
    Results r("plain.bin 1\n");
    // Added after the scan, so the list has to be loaded again below before these names have rows.
    for (const char* name : {"line\nbreak", "rtl\xE2\x80\xAEtxt.exe", "esc\x1b[2J"}) r.fs->add_file(name, 10);
    load_folder_list(r.state, *r.fs, r.state.folder_in_view);
    // A No leaves every file in place, so the rows are still there for the next name.
    r.host.confirm_answer = false;
    for (const auto& [name, shown] :
         std::vector<std::pair<std::string, std::string>>{{"line\nbreak", "line\\nbreak"},
                                                          {"rtl\xE2\x80\xAEtxt.exe", "rtl\\u202etxt.exe"},
                                                          {"esc\x1b[2J", "esc\\u001b[2J"}}) {
        // Rows are looked up by the raw name: only the text in the box is escaped, not the name
        // the state holds.
        r.state.list_selection = r.row_named(name);
        r.host.confirms.clear();
        move_to_recycle_bin(r.state, r.host);
        ASSERT_EQ(r.host.confirms.size(), 1u) << shown;
        EXPECT_EQ(r.host.confirms[0].text, "Move \"" + shown + "\" to the Recycle Bin?");
    }

    r.fs->protected_paths.insert(r.fs->path("line\nbreak"));
    r.state.list_selection = r.row_named("line\nbreak");
    move_to_recycle_bin(r.state, r.host);
    ASSERT_EQ(r.host.errors.size(), 1u);
    EXPECT_EQ(r.host.errors[0].text,
              "\"line\\nbreak\" is a protected location and can't be moved to the Recycle Bin.");

    // Every text of the shell's failures and refusals escapes the path and names it holds.
    const std::string path = "C:\\a\nb";
    // The path has a real line break between a and b. In the text it must appear as a backslash
    // and an n, while the path's own backslash after the drive is not doubled.
    for (const std::string& text :
         {recycle_failure_text(path, RECYCLE_STEP_OPEN, std::nullopt), recycle_cancelled_text(path),
          recycle_unnameable_text(path, path), recycle_device_name_text(path, "b\ncom1"),
          recycle_forbidden_name_text(path, "a\nb"), recycle_ambiguous_name_text(path, "a\nb"),
          recycle_link_text(path), recycle_changed_text(path), recycle_permanent_text(path)}) {
        EXPECT_EQ(text.find('\n'), std::string::npos) << text;
        EXPECT_NE(text.find("\"C:\\a\\nb\""), std::string::npos) << text;
    }
}

TEST(Recycle, TheShellIsAskedAboutTheNamesOnTheWayAndMovesOnlyTheObjectFoundBeforeTheQuestion) {
    DeepResults r;
    r.recycle_removes();
    r.host.confirm_answer = true;
    r.state.list_selection = r.row_named("f05");
    r.host.on_modal = [&r](std::string_view call) {
        // The object is identified before the box asks; the move is handed that identity.
        if (call == "confirm") {
            // Exactly one at this moment: the item has been identified already, and only once,
            // when the question opens.
            EXPECT_EQ(r.host.identified.size(), 1u);
        }
    };
    move_to_recycle_bin(r.state, r.host);
    ASSERT_EQ(r.host.identified.size(), 1u);
    EXPECT_EQ(r.host.identified[0].path, r.fs->path("sub/deep/f05"));
    // The names lead from just below the scanned folder down to the item, one for each level,
    // without the root.
    EXPECT_EQ(r.host.identified[0].names, (std::vector<std::string>{"sub", "deep", "f05"}));
    // The move received the identity of the object at that path, not merely the path.
    EXPECT_EQ(r.host.confirmed_identities,
              std::vector<ItemIdentity>{r.host.identity_at(r.fs->path("sub/deep/f05"))});

    // A folder row names its own node; from the root, only its own name lies below the scanned folder.
    Results top("big/a 5\nsmall.bin 1\n");
    top.host.confirm_answer = false;
    top.state.list_selection = top.row_named("big");
    move_to_recycle_bin(top.state, top.host);
    ASSERT_EQ(top.host.identified.size(), 1u);
    EXPECT_EQ(top.host.identified[0].names, std::vector<std::string>{"big"});
    top.state.list_selection = top.row_named("small.bin");
    move_to_recycle_bin(top.state, top.host);
    // The host now holds two identifications, one from each call, so the latest is the one to look
    // at.
    EXPECT_EQ(top.host.identified.back().names, std::vector<std::string>{"small.bin"});
}

TEST(Recycle, AnItemTheShellCantBeHandedIsRefusedWithoutAQuestion) {
    for (const bool gone : {false, true}) {
        DeepResults r;
        r.host.confirm_answer = true;
        // The second field tells whether the refusal came because the item is no longer there; the
        // next line makes the disk agree with it.
        r.host.recycle_refusal = RecycleRefusal{"It can't be named.", gone};
        if (gone) r.fs->gone.insert(r.fs->path("sub/deep/f05"));
        r.state.list_selection = r.row_named("f05");
        const ScanTree before = *r.state.tree;
        move_to_recycle_bin(r.state, r.host);
        EXPECT_TRUE(r.host.confirms.empty()) << gone;
        EXPECT_TRUE(r.host.recycled.empty()) << gone;
        EXPECT_EQ(r.host.errors, (std::vector<testing::FakeWindowHost::Box>{
                                     {"Couldn't move it to the Recycle Bin", "It can't be named."}}))
            << gone;
        // Only an item that is no longer there leaves the tree and the list.
        EXPECT_EQ(r.state.tree->total_files, before.total_files - (gone ? 1 : 0)) << gone;
        EXPECT_EQ(r.state.list_rows.size(), gone ? 29u : 30u) << gone;
        // row_named is evaluated only when the item stayed; in the other case f05 has no row left
        // to look up.
        EXPECT_EQ(r.state.list_selection,
                  gone ? std::nullopt : std::optional<std::uint64_t>(r.row_named("f05")));
    }
}

TEST(Recycle, AFailedMoveTakesTheRowOutOnlyWhenTheConfirmedObjectIsGoneFromItsPath) {
    // recycle_removes is not called here, so the on_recycle hook below alone decides what stands
    // at the path after the failed move.
    struct Case {
        const char* what;
        bool namesake_there;  // after the failed move, another object answers at the path
        bool removed;
    };
    constexpr Case cases[] = {{"the same object is still there", false, false},
                              {"a namesake stands at the path", true, true}};
    for (const auto& c : cases) {
        DeepResults r;
        r.host.confirm_answer = true;
        r.host.recycle_error = "Could not move it.";
        r.state.list_selection = r.row_named("f29");
        const auto files = r.state.tree->total_files;
        r.host.on_recycle = [&r, &c](const PlatformPath& p) {
            if (!c.namesake_there) return;
            r.fs->gone.insert(p);
            // An identity unlike the one confirmed: something answers at the path, but it is not
            // the object the user agreed to move, so the row must go.
            r.host.replaced[p] = ItemIdentity{7, 12345};
        };
        move_to_recycle_bin(r.state, r.host);
        EXPECT_EQ(r.host.errors.size(), 1u) << c.what;
        EXPECT_EQ(r.state.tree->total_files, files - (c.removed ? 1 : 0)) << c.what;
        EXPECT_EQ(r.state.list_selection.has_value(), !c.removed) << c.what;
    }
}

// The tree a fresh scan of the same disk gives, to compare totals with.
ScanTree rescan(const std::shared_ptr<testing::ShellFileSystem>& fs) {
    // A host and a state of its own on the shared disk, so the scan leaves the tested state alone.
    testing::FakeWindowHost host(fs);
    AppState state = make_app_state(96, false, std::nullopt);
    start_scan(state, host, fs->root());
    host.run_thread(0);
    poll_scan(state, host);
    EXPECT_EQ(state.mode, ViewMode::Results);
    return *state.tree;
}

// Sub is scanned as 300 + 700 + 50 = 1050. When new.bin appears with 40000 and old.bin is
// recycled, a rescan finds 700 + 50 + 40000 = 40750, whereas taking 300 off the old total would
// give 750. The folder therefore has to be brought up to date with the disk, not just reduced by
// the row's size.
TEST(Recycle, TotalsAfterAnyRemovalAreARescansEvenWhenTheFolderChangedSinceTheScan) {
    struct Case {
        const char* what;
        void (*change)(testing::ShellFileSystem&);  // on the disk, after the scan
        const char* recycled;
    };
    const Case cases[] = {
        {"a file that appeared is recycled",
         [](testing::ShellFileSystem& fs) { fs.add_file("sub/new.bin", 40000); }, "new.bin"},
        {"an old file is recycled beside one that appeared",
         [](testing::ShellFileSystem& fs) { fs.add_file("sub/new.bin", 40000); }, "old.bin"},
        {"a file is recycled beside one removed outside",
         [](testing::ShellFileSystem& fs) { fs.gone.insert(fs.path("sub/other.bin")); }, "old.bin"},
        {"a folder is recycled beside a file that appeared",
         [](testing::ShellFileSystem& fs) { fs.add_file("sub/new.bin", 40000); }, "inner"},
        {"nothing changed", [](testing::ShellFileSystem&) {}, "old.bin"},
    };
    for (const auto& c : cases) {
        Results r("keep.bin 1000\nsub/old.bin 300\nsub/other.bin 700\nsub/inner/x.bin 50\n");
        r.recycle_removes();
        r.host.confirm_answer = true;
        // After the scan but before sub is selected, so the list can have a row for a file that
        // the scanned tree has never counted.
        c.change(*r.fs);
        select_folder(r.state, r.host, r.node_named("sub"));
        r.state.list_selection = r.row_named(c.recycled);
        move_to_recycle_bin(r.state, r.host);
        ASSERT_TRUE(r.host.errors.empty()) << c.what;

        const ScanTree fresh = rescan(r.fs);
        const ScanTree& t = *r.state.tree;
        EXPECT_EQ(t.root_node().size, fresh.root_node().size) << c.what;
        EXPECT_EQ(t.total_files, fresh.total_files) << c.what;
        EXPECT_EQ(t.total_folders, fresh.total_folders) << c.what;
        // Found by name, as the two trees come from different scans and their node ids need not
        // match.
        for (const Node& n : fresh.nodes) {
            if (n.name() != "sub") continue;
            EXPECT_EQ(r.node("sub").size, n.size) << c.what;
            EXPECT_EQ(r.node("sub").file_count, n.file_count) << c.what;
        }
        // No row is more than its folder.
        for (const ListRow& row : r.state.list_rows)
            EXPECT_LE(row.percent, 100.0) << c.what << " " << row.name;
    }
}

TEST(RemoveItemFromTree, FolderRowThatIsTheFolderInViewOrOutOfRangeChangesOnlyTheViews) {
    DeepResults r;
    const ScanTree before = *r.state.tree;
    // A row altered by hand, passed straight to remove_item_from_tree: no question is asked and
    // nothing leaves the disk.
    ListRow odd = r.state.list_rows[0];
    odd.is_folder = true;
    // No node, an id past the end of the tree, the folder being shown, and the root: none of them
    // may be cut out of the tree, so the totals stay.
    for (std::optional<NodeId> node :
         {std::optional<NodeId>{}, std::optional<NodeId>{999}, std::optional<NodeId>{r.state.folder_in_view},
          std::optional<NodeId>{0}}) {
        odd.node = node;
        // Set again in each round, since the call before has cleared it.
        r.state.list_selection = 1;
        remove_item_from_tree(r.state, r.host, odd);
        EXPECT_EQ(r.state.tree->total_folders, before.total_folders);
        EXPECT_EQ(r.state.tree->total_files, before.total_files);
        EXPECT_FALSE(r.state.list_selection);
    }
}

}  // namespace
}  // namespace vesk::ui
