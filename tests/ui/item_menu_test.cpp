/*
 * Checks the context menu of a single item: which entries it offers, what each choice does, and
 * that shortcuts reach the same actions without a menu. A target is taken from a list or tree row,
 * the recording host answers the menu with a preset choice, and the action ends in the host's
 * lists of opened, copied or shown paths. The target carries its own item, so an action can be
 * checked against the rows as they stand when it runs.
 */
#include "ui/item_menu.h"

#include <gtest/gtest.h>

#include "results_fixture.h"
#include "ui/input.h"
#include "ui/keyboard.h"
#include "ui/layout.h"
#include "ui/results_views.h"
#include "ui/scan_lifecycle.h"

namespace vesk::ui {
namespace {

using testing::FakeWindowHost;
using testing::ShellFileSystem;

constexpr std::string_view TREE = R"(
    docs/a.txt 100
    top.bin 10
)";

// Records the menus and the shell's item actions; answers the menu with `choice`.
class MenuHost : public FakeWindowHost {
public:
    using FakeWindowHost::FakeWindowHost;
    std::vector<std::vector<ItemMenuEntry>> shown;
    std::uint32_t choice = 0;
    std::vector<PlatformPath> opened, copied, properties;
    std::optional<std::string> properties_error;
    // The entries arrive as a span, a view that need not outlive the call, so they are copied
    // before the choice is returned. A choice of 0 stands for a dismissed menu.
    std::uint32_t show_item_menu(std::int32_t, std::int32_t,
                                 std::span<const ItemMenuEntry> entries) override {
        shown.emplace_back(entries.begin(), entries.end());
        return choice;
    }
    Result<void> open_item(const RecycleItem& item) override {
        opened.push_back(item.path);
        return {};
    }
    Result<void> copy_to_clipboard(const PlatformPath& text) override {
        copied.push_back(text);
        return {};
    }
    // The call is recorded before the error is returned, so a test can tell a refused request from
    // one never made.
    Result<void> show_item_properties(const RecycleItem& item) override {
        properties.push_back(item.path);
        if (properties_error) return Error{*properties_error};
        return {};
    }
};

struct Fixture {
    // Declared before the host, which is built from it: members are initialised in the order of
    // declaration.
    std::shared_ptr<ShellFileSystem> fs = std::make_shared<ShellFileSystem>(TREE);
    MenuHost host{fs};
    AppState state = make_app_state(96, false, std::nullopt);
    Fixture() {
        state.client_width = 1280;
        state.client_height = 800;
        // Takes a scan from start to finish in one go, in this order: start_scan hands the work to
        // the host, run_thread(0) carries it out, and poll_scan brings the finished result into
        // the state.
        start_scan(state, host, fs->root());
        host.run_thread(0);
        poll_scan(state, host);
    }
    std::uint64_t row(std::string_view name) const {
        for (std::uint64_t i = 0; i < state.list_rows.size(); ++i)
            if (state.list_rows[i].name == name) return i;
        // Records a failure but lets the test go on with row 0, as an index must be returned.
        ADD_FAILURE() << name;
        return 0;
    }
};

std::vector<bool> enabled(const std::vector<ItemMenuEntry>& entries) {
    std::vector<bool> out;
    for (const auto& e : entries) out.push_back(e.enabled);
    return out;
}

TEST(ItemMenu, EveryEntryIsShownAndOnlyWhatAppliesIsEnabled) {
    Fixture f;
    const auto file = list_row_target(f.state, f.row("top.bin"));
    const auto folder = list_row_target(f.state, f.row("docs"));
    const auto root = tree_row_target(f.state, 0);
    ASSERT_TRUE(file && folder && root);
    const std::vector<ItemMenuEntry> entries = item_menu_entries(f.state, *file);
    std::vector<std::string> labels;
    for (const auto& e : entries) labels.push_back(e.label + "|" + e.shortcut);
    EXPECT_EQ(labels, (std::vector<std::string>{"Open|", "Reveal in Explorer|Ctrl+Enter", "Copy path|Ctrl+C",
                                                "Copy name|", "Move to Recycle Bin\u2026|Delete",
                                                "Properties|Alt+Enter"}));
    EXPECT_EQ(enabled(entries), std::vector<bool>(6, true));
    EXPECT_EQ(item_menu_entries(f.state, *folder)[0].shortcut, "Enter");  // a folder opens in Vesk
    // A tree row is no row of the list: it can't be recycled from there, but the entry is still shown.
    EXPECT_EQ(enabled(item_menu_entries(f.state, *root)),
              (std::vector<bool>{true, true, true, true, false, true}));
    // Without results nothing applies, and nothing is left out.
    AppState idle = make_app_state(96, false, std::nullopt);
    // The target is the same one that had all six entries enabled above; it is the state without
    // results that turns them off.
    EXPECT_EQ(enabled(item_menu_entries(idle, *file)), std::vector<bool>(6, false));
    EXPECT_FALSE(list_row_target(idle, 0));
}

TEST(ItemMenu, EachChoiceActsOnTheItemItWasShownFor) {
    Fixture f;
    const std::uint64_t file = f.row("top.bin");
    const PlatformPath file_path = f.state.list_rows[file].path;
    const auto target = list_row_target(f.state, file);
    ASSERT_TRUE(target);
    // Each choice shows one menu and reaches a different action. Copy path and Copy name both go
    // to the clipboard, so their order here sets the order in `copied`.
    for (const std::uint32_t id : {MENU_OPEN, MENU_COPY_PATH, MENU_COPY_NAME, MENU_PROPERTIES}) {
        f.host.choice = id;
        show_item_menu(f.state, f.host, *target, 5, 5);
    }
    EXPECT_EQ(f.host.opened, std::vector<PlatformPath>{file_path});
    EXPECT_EQ(f.host.copied, (std::vector<PlatformPath>{file_path, path_from_text("top.bin")}));
    EXPECT_EQ(f.host.properties, std::vector<PlatformPath>{file_path});
    EXPECT_EQ(f.host.shown.size(), 4u);

    // Open on a folder shows it in Vesk instead of handing it to the shell.
    const auto docs = list_row_target(f.state, f.row("docs"));
    ASSERT_TRUE(docs && docs->node);
    // The count of opened items stays at the one file from above, which shows that the shell was
    // not asked.
    run_item_action(f.state, f.host, *docs, MENU_OPEN);
    EXPECT_EQ(f.state.folder_in_view, *docs->node);
    EXPECT_EQ(f.host.opened.size(), 1u);
}

TEST(ItemMenu, AShellFailureIsSaidInABox) {
    Fixture f;
    f.host.properties_error = "The shell has no properties sheet here.";
    const auto target = list_row_target(f.state, f.row("top.bin"));
    // The shell's own message becomes the text of the box, under a caption that names the action
    // that failed.
    run_item_action(f.state, f.host, *target, MENU_PROPERTIES);
    ASSERT_EQ(f.host.errors.size(), 1u);
    EXPECT_EQ(f.host.errors[0].caption, "Couldn't show the properties");
    EXPECT_EQ(f.host.errors[0].text, "The shell has no properties sheet here.");
}

TEST(ItemMenu, AStaleTargetDoesNothing) {
    Fixture f;
    auto target = list_row_target(f.state, f.row("top.bin"));
    ASSERT_TRUE(target);
    // The target was taken from a row whose path it no longer matches. The action has to notice
    // that and drop the choice, or it would act on an item other than the one the menu was shown
    // for.
    target->item.path = path_from_text("elsewhere");  // the rows changed under an open menu
    run_item_action(f.state, f.host, *target, MENU_COPY_PATH);
    EXPECT_TRUE(f.host.copied.empty());
}

TEST(ItemMenu, TheShortcutsWorkWithoutTheMenu) {
    Fixture f;
    f.state.list_selection = f.row("top.bin");
    f.state.list_has_focus = true;
    on_key_down(f.state, f.host, KEY_C, true);
    // Alt+Enter arrives as a system key, as Windows sends it.
    EXPECT_TRUE(on_system_key_down(f.state, f.host, KEY_ENTER, true, false));
    ASSERT_EQ(f.host.copied.size(), 1u);
    EXPECT_EQ(f.host.copied[0], f.state.list_rows[*f.state.list_selection].path);
    EXPECT_EQ(f.host.properties, f.host.copied);
    // With the tree focused, the tree's folder.
    f.state.list_has_focus = false;
    on_key_down(f.state, f.host, KEY_C, true);
    ASSERT_EQ(f.host.copied.size(), 2u);
    EXPECT_EQ(f.host.copied[1], f.fs->root());
    EXPECT_TRUE(f.host.shown.empty());
}

TEST(ItemMenu, TheTreeHasAMenuForItsFolder) {
    Fixture f;
    const Layout layout = compute_layout(f.state, 1280, 800);
    // 5 pixels down is inside the first tree row, and 60 across is past the root's expander box,
    // so the click lands on the row itself.
    const std::int32_t x = layout.tree_rows.left + 60, y = layout.tree_rows.top + 5;
    f.host.choice = MENU_COPY_PATH;
    on_right_button_up(f.state, f.host, x, y);
    ASSERT_EQ(f.host.shown.size(), 1u);
    EXPECT_EQ(f.host.copied, std::vector<PlatformPath>{f.fs->root()});
}

// In the largest files, a row's file sits in its own folder, not in the folder in view: the menu acts
// on that file even when the folder in view holds a file of the same name. A type is no item.
TEST(ItemMenu, ARowOfTheLargestFilesNamesItsOwnFile) {
    auto fs = std::make_shared<ShellFileSystem>(R"(
    docs/a.txt 100
    a.txt 10
)");
    // Fixture scans the fixed TREE, so its steps are repeated here for a tree that holds two files
    // of the same name.
    MenuHost host{fs};
    AppState state = make_app_state(96, false, std::nullopt);
    state.client_width = 1280;
    state.client_height = 800;
    start_scan(state, host, fs->root());
    host.run_thread(0);
    poll_scan(state, host);
    switch_view(state, host, ResultsView::Files);
    ASSERT_EQ(state.list_rows.size(), 2u);
    ASSERT_EQ(state.list_rows[0].size, 100u);  // docs/a.txt, the larger
    const auto target = list_row_target(state, 0);
    ASSERT_TRUE(target);
    // The names lead from the root to the file. Joining the folder in view with the row's name
    // alone would give a.txt, the 10-byte file in the root.
    EXPECT_EQ(target->item.names, (std::vector<std::string>{"docs", "a.txt"}));
    EXPECT_EQ(target->item.path, fs->path("docs/a.txt"));
    run_item_action(state, host, *target, MENU_PROPERTIES);
    EXPECT_EQ(host.properties, std::vector<PlatformPath>{fs->path("docs/a.txt")});

    switch_view(state, host, ResultsView::Types);
    EXPECT_FALSE(list_row_target(state, 0));
    state.list_selection = 0;
    show_context_menu_for_selection(state, host);  // Apps on a type: no menu at all
    // `shown` holds the menus MenuHost was asked for and `menus` the record of the base host; both
    // must stay empty.
    EXPECT_EQ(host.shown.size(), 0u);
    EXPECT_TRUE(host.menus.empty());
}

}  // namespace
}  // namespace vesk::ui
