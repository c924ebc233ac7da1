#include "ui/commands.h"

#include <gtest/gtest.h>

#include "results_fixture.h"
#include "ui/folder_views.h"

namespace vesk::ui {
namespace {

using testing::FakeWindowHost;
using testing::Results;

PlatformPath p(std::string_view text) {
    return path_from_text(text);
}

constexpr std::string_view TREE = R"(
    docs/a.txt 100
    top.bin 10
)";

TEST(CurrentFolderPath, FolderInViewThenScannedRootThenNothing) {
    Results r(TREE);
    select_folder(r.state, r.host, r.node_named("docs"));
    EXPECT_EQ(current_folder_path(r.state), r.fs->path("docs"));
    r.state.folder_in_view = 99;
    EXPECT_EQ(current_folder_path(r.state), r.fs->root());
    r.state.tree.reset();
    EXPECT_EQ(current_folder_path(r.state), r.fs->root());
    r.state.scanned_root.reset();
    EXPECT_EQ(current_folder_path(r.state), std::nullopt);
}

TEST(HomeFolder, OnlyTheFirstSourceThatIsSetAndNotEmptyIsTried) {
    struct Case {
        const char* what;
        std::optional<std::string> user_profile, home_drive, home_path, known;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"profile wins", "C:\\Users\\ann", "D:", "\\home", "E:\\k", "C:\\Users\\ann"},
        {"empty profile", "", "D:", "\\home", "E:\\k", "D:\\home"},
        {"missing profile, no fallback", "C:\\gone", "D:", "\\home", "E:\\k", std::nullopt},
        {"profile is a file", "C:\\file.txt", "D:", "\\home", "E:\\k", std::nullopt},
        {"drive without path", std::nullopt, "D:", "", "E:\\k", "E:\\k"},
        {"path without drive", std::nullopt, std::nullopt, "\\home", "E:\\k", "E:\\k"},
        {"known folder", std::nullopt, std::nullopt, std::nullopt, "E:\\k", "E:\\k"},
        {"empty known folder", std::nullopt, std::nullopt, std::nullopt, "", std::nullopt},
        {"nothing", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        FakeWindowHost host;
        host.missing = {p("C:\\gone"), p("C:\\file.txt")};
        if (c.user_profile) host.env["USERPROFILE"] = p(*c.user_profile);
        if (c.home_drive) host.env["HOMEDRIVE"] = p(*c.home_drive);
        if (c.home_path) host.env["HOMEPATH"] = p(*c.home_path);
        if (c.known) host.profile_folder = p(*c.known);
        const auto home = resolve_home_folder(host);
        EXPECT_EQ(home, c.expected ? std::optional(p(*c.expected)) : std::nullopt) << c.what;
    }
}

TEST(HomeFolder, CommandScansItOrSaysItCannotFindIt) {
    FakeWindowHost host;
    AppState state = make_app_state(96, false, std::nullopt);
    run_command(state, host, ButtonId::HomeFolder);
    EXPECT_EQ(host.errors, (std::vector<FakeWindowHost::Box>{{"Vesk", "Couldn't find your home folder."}}));
    EXPECT_EQ(state.mode, ViewMode::Idle);
    host.env["USERPROFILE"] = p("C:\\Users\\ann");
    run_command(state, host, ButtonId::HomeFolder);
    EXPECT_EQ(state.mode, ViewMode::Scanning);
    EXPECT_EQ(state.scan_job->path, p("C:\\Users\\ann"));
}

TEST(LocalDisk, ScansTheSystemDriveWhenItExists) {
    for (std::optional<std::string> root :
         {std::optional<std::string>{}, std::optional<std::string>{"Q:\\"}}) {
        FakeWindowHost host;
        host.missing = {p("Q:\\")};
        if (root) host.system_drive = p(*root);
        AppState state = make_app_state(96, false, std::nullopt);
        run_command(state, host, ButtonId::LocalDisk);
        EXPECT_EQ(host.errors,
                  (std::vector<FakeWindowHost::Box>{{"Vesk", "Couldn't find the system drive."}}));
        EXPECT_EQ(state.mode, ViewMode::Idle);
    }
    FakeWindowHost host;
    host.system_drive = p("C:\\");
    AppState state = make_app_state(96, false, std::nullopt);
    run_command(state, host, ButtonId::LocalDisk);
    EXPECT_TRUE(host.errors.empty());
    EXPECT_EQ(state.scan_job->path, p("C:\\"));
}

TEST(ScanFolder, PickerStartsInTheCurrentFolderWhileItExists) {
    Results r(TREE);
    select_folder(r.state, r.host, r.node_named("docs"));
    run_command(r.state, r.host, ButtonId::ScanFolder);  // cancelled
    r.host.missing.insert(r.fs->path("docs"));
    run_command(r.state, r.host, ButtonId::ScanFolder);
    ASSERT_EQ(r.host.picker_calls.size(), 2u);
    EXPECT_EQ(r.host.picker_calls[0].title, "Choose a folder to scan");
    EXPECT_EQ(r.host.picker_calls[0].start, r.fs->path("docs"));
    EXPECT_EQ(r.host.picker_calls[1].start, std::nullopt);
    EXPECT_EQ(r.state.mode, ViewMode::Results);  // a cancel changes nothing
    EXPECT_TRUE(r.host.errors.empty());
}

TEST(ScanFolder, AChosenFolderIsScannedOrRefused) {
    Results r(TREE);
    r.host.picked = p("gone");
    r.host.missing.insert(p("gone"));
    run_command(r.state, r.host, ButtonId::ScanFolder);
    EXPECT_EQ(r.host.errors, (std::vector<FakeWindowHost::Box>{{"That folder can't be scanned",
                                                                "It doesn't exist or it isn't a folder."}}));
    EXPECT_EQ(r.state.mode, ViewMode::Results);

    r.host.picked = p("elsewhere");
    run_command(r.state, r.host, ButtonId::ScanFolder);
    EXPECT_EQ(r.state.mode, ViewMode::Scanning);
    const auto first = r.state.scan_job->cancel;
    r.host.picked = p("third");
    run_command(r.state, r.host, ButtonId::ScanFolder);  // during a scan: replaces it
    EXPECT_TRUE(first->load());
    EXPECT_EQ(r.state.scan_job->path, p("third"));
}

TEST(Reveal, TheSelectedRowElseTheFolderInViewAndOnlyWithResults) {
    Results r(TREE);
    run_command(r.state, r.host, ButtonId::Reveal);
    r.state.list_selection = r.row_named("top.bin");
    run_command(r.state, r.host, ButtonId::Reveal);
    r.state.list_selection = 42;  // beyond the rows: the folder in view
    run_command(r.state, r.host, ButtonId::Reveal);
    EXPECT_EQ(r.host.revealed,
              (std::vector<PlatformPath>{r.fs->root(), r.fs->path("top.bin"), r.fs->root()}));

    r.host.reveal_error = "Could not open File Explorer: it broke";
    run_command(r.state, r.host, ButtonId::Reveal);
    EXPECT_EQ(r.host.errors, (std::vector<FakeWindowHost::Box>{
                                 {"Couldn't reveal in Explorer", "Could not open File Explorer: it broke"}}));

    r.state.tree.reset();  // a Results mode without a tree is the welcome screen
    run_command(r.state, r.host, ButtonId::Reveal);
    EXPECT_EQ(r.host.revealed.size(), 4u);
}

TEST(Commands, RescanStopAndSupport) {
    FakeWindowHost idle_host;
    AppState idle = make_app_state(96, false, std::nullopt);
    run_command(idle, idle_host, ButtonId::Rescan);  // needs results
    run_command(idle, idle_host, ButtonId::Stop);    // needs a scan
    run_command(idle, idle_host, ButtonId::Recycle);
    EXPECT_TRUE(idle_host.thread_names.empty());
    EXPECT_EQ(idle_host.invalidations, 0);
    run_command(idle, idle_host, ButtonId::Support);
    EXPECT_EQ(idle_host.support_pages, 1);

    Results r(TREE);
    run_command(r.state, r.host, ButtonId::Rescan);
    EXPECT_EQ(r.state.scan_job->path, r.fs->root());
    const auto cancel = r.state.scan_job->cancel;
    run_command(r.state, r.host, ButtonId::Stop);
    EXPECT_TRUE(cancel->load());
    EXPECT_FALSE(r.state.scan_job);  // a rescan stops at once, back to the results it kept
    EXPECT_EQ(r.state.mode, ViewMode::Results);
}

TEST(ContextMenu, ChoicesRunRevealOrRecycleOnTheSelectedRow) {
    Results r(TREE);
    r.state.list_selection = r.row_named("top.bin");
    for (std::uint32_t id : {0u, 3u, 99u}) run_menu_choice(r.state, r.host, id);
    EXPECT_TRUE(r.host.revealed.empty());
    EXPECT_TRUE(r.host.confirms.empty());
    r.host.menu_choice = MENU_REVEAL;
    show_context_menu(r.state, r.host, 10, 20);
    EXPECT_EQ(r.host.revealed, std::vector<PlatformPath>{r.fs->path("top.bin")});
    r.host.menu_choice = MENU_RECYCLE;
    show_context_menu(r.state, r.host, 10, 20);
    EXPECT_EQ(
        r.host.confirms,
        (std::vector<FakeWindowHost::Box>{{"Move to Recycle Bin", "Move \"top.bin\" to the Recycle Bin?"}}));
    EXPECT_EQ(r.host.menus, (std::vector<FakeWindowHost::Point>{{10, 20}, {10, 20}}));
}

}  // namespace
}  // namespace vesk::ui
