/*
 * Checks how a list of candidate paths decides what the window opens with. The first candidate the
 * host takes as a folder starts a scan; when there is none, the welcome screen stays and a notice
 * names the first candidate. Each test builds its own Fixture, so the fake host's records of
 * errors, threads and invalidations start fresh.
 */
#include "ui/start_folder.h"

#include <gtest/gtest.h>

#include "fake_window_host.h"
#include "notice_print.h"

namespace vesk::ui {
namespace {

using testing::FakeFileSystem;
using testing::FakeWindowHost;

PlatformPath p(std::string_view text) {
    return path_from_text(text);
}

struct Fixture {
    // Members are initialised in declaration order, so fs has to stay above host, which is built
    // from it.
    std::shared_ptr<FakeFileSystem> fs = std::make_shared<FakeFileSystem>("a.txt 1000\n");
    FakeWindowHost host{fs};
    AppState state = make_app_state(96, false, "Local Disk (C:)");
};

TEST(OpenStartFolder, ScansTheFirstCandidateThatIsAFolder) {
    Fixture f;
    // E:\later isn't marked missing either, so the scan of D:\Photos shows that order decides
    // between two usable folders.
    f.host.missing = {p("C:\\notes.txt"), p("C:\\gone")};
    open_start_folder(f.state, f.host, {p("C:\\notes.txt"), p("C:\\gone"), p("D:\\Photos"), p("E:\\later")});
    EXPECT_EQ(f.state.mode, ViewMode::Scanning);
    ASSERT_TRUE(f.state.scan_job);
    EXPECT_EQ(f.state.scan_job->path, p("D:\\Photos"));
    EXPECT_FALSE(f.state.notice);
    EXPECT_TRUE(f.host.errors.empty());
}

TEST(OpenStartFolder, NoFolderShowsTheWelcomeScreenWithANoticeForTheFirst) {
    Fixture f;
    f.host.missing = {p("C:\\gone"), p("C:\\notes.txt"), p("")};
    // All of them are refused, and the notice still names C:\gone, not the last one tried.
    open_start_folder(f.state, f.host, {p("C:\\gone"), p(""), p("C:\\notes.txt")});
    EXPECT_EQ(f.state.mode, ViewMode::Idle);
    EXPECT_FALSE(f.state.scan_job);
    EXPECT_EQ(f.state.notice, start_folder_notice(p("C:\\gone")));
    EXPECT_TRUE(f.host.errors.empty());  // a notice, not a box: nobody has asked anything yet
    EXPECT_TRUE(f.host.thread_names.empty());
}

TEST(OpenStartFolder, NoCandidatesLeavesTheWelcomeScreenAsItIs) {
    Fixture f;
    open_start_folder(f.state, f.host, {});
    EXPECT_EQ(f.state.mode, ViewMode::Idle);
    EXPECT_FALSE(f.state.notice);
    EXPECT_TRUE(f.host.thread_names.empty());
    // With nothing to report the screen doesn't change, so no repaint may be asked for.
    EXPECT_EQ(f.host.invalidations, 0);
}

TEST(StartFolderNotice, ShowsTheNameAsTextAndMarksIt) {
    // A name that is no text (an unpaired surrogate, an ill-formed byte) shows U+FFFD.
#ifdef _WIN32
    const PlatformPath odd{L'D', L':', L'\\', static_cast<wchar_t>(0xD800)};
#else
    const PlatformPath odd = "D:\\\xff";
#endif
    struct Case {
        PlatformPath path;
        std::string_view shown;
    };
    const Case cases[] = {
        {p("C:\\gone"), "C:\\gone"},
        {p("D:\\caf\xc3\xa9"), "D:\\caf\xc3\xa9"},
        {odd, "D:\\\xef\xbf\xbd"},
    };
    for (const Case& c : cases) {
        const Notice n = start_folder_notice(c.path);
        EXPECT_EQ(n.text,
                  "Couldn't scan \"" + std::string(c.shown) + "\". It doesn't exist or it isn't a folder.");
        // The path is marked, so that it gives way when the line is too narrow, and only the path.
        EXPECT_EQ(std::string_view(n.text).substr(n.path_offset, n.path_size), c.shown);
        EXPECT_EQ(n.path_offset, std::string_view("Couldn't scan \"").size());
    }
}

}  // namespace
}  // namespace vesk::ui
