/*
 * Checks how drives and recent folders reach the welcome screen, with fakes in place of the
 * system's answers, the settings store and the threads. query_welcome_places leaves a worker body
 * with the host, run_threads runs it, and take_place_facts moves the answers it posted into
 * AppState. compute_layout then makes the rows from that state, and hit testing and the keys act
 * on them. A test that needs the facts makes those calls in that order, or writes state.remembered
 * itself. The Remembered tests follow a scanned folder into the settings text and back, and into a
 * store that refuses.
 */
#include <gtest/gtest.h>

#include <map>

#include "fake_window_host.h"
#include "ui/drives.h"
#include "ui/hit_test.h"
#include "ui/input.h"
#include "ui/layout.h"
#include "ui/remembered.h"
#include "ui/welcome_entries.h"

namespace vesk::ui {
namespace {

using testing::FakeWindowHost;

PlatformPath p(std::string_view text) {
    return path_from_text(text);
}

// Drives and folders as a test lists them; a root not in `drives` is not ready.
class FakeDrives : public DriveQueries {
public:
    std::vector<PlatformPath> roots;
    std::map<PlatformPath, DriveInfo> drives;
    std::map<PlatformPath, bool> folders;
    std::vector<PlatformPath> drive_roots() const override { return roots; }
    std::optional<DriveInfo> query_drive(const PlatformPath& root) const override {
        const auto it = drives.find(root);
        return it == drives.end() ? std::nullopt : std::optional<DriveInfo>(it->second);
    }
    std::optional<DriveInfo> volume_space(const PlatformPath& folder) const override {
        return query_drive(folder.substr(0, 3));
    }
    bool folder_exists(const PlatformPath& folder) const override {
        // A folder that was not listed counts as missing, just like one listed as false.
        const auto it = folders.find(folder);
        return it != folders.end() && it->second;
    }
};

class FakeStore : public SettingsStore {
public:
    std::optional<std::string> text;
    bool refuse = false;
    int writes = 0;
    std::optional<std::string> read() override { return text; }
    Result<void> write(const std::string& t) override {
        // Counted before the refusal, so writes tells attempts and not successes. A refused write
        // leaves the earlier text as it was.
        ++writes;
        if (refuse) return Error{"Access denied."};
        text = t;
        return {};
    }
};

class PlacesHost : public FakeWindowHost {
public:
    // Shared, because drive_queries hands out ownership: a worker body can keep the queries while
    // the test goes on filling them through this pointer.
    std::shared_ptr<FakeDrives> queries = std::make_shared<FakeDrives>();
    FakeStore store;
    int wakes = 0;
    std::shared_ptr<const DriveQueries> drive_queries() override { return queries; }
    std::function<void()> place_facts_waker() override {
        // Captures the host itself, so the host must outlive the waker. A plain int is enough for
        // the count as run_threads calls the bodies on the test's own thread.
        return [this] { ++wakes; };
    }
    SettingsStore* settings_store() override { return &store; }
    // Runs the bodies recorded so far, in order. The list is taken away and emptied first, so a
    // body that starts another thread does not change the list being walked; the new one waits for
    // the next call.
    void run_threads() {
        auto bodies = std::move(threads);
        threads.clear();
        for (auto& body : bodies) body();
    }
};

// Decimal, as the expected texts count: 120 * GB reads "120 GB".
constexpr std::uint64_t GB = 1'000'000'000;

// Total comes before free, and both have the same type, so swapped arguments would still compile.
DriveInfo drive(std::string_view root, DriveKind kind, std::string label, std::uint64_t total,
                std::uint64_t free) {
    return {p(root), kind, std::move(label), total, free};
}

TEST(Drives, Texts) {
    EXPECT_EQ(drive_title(drive("C:\\", DriveKind::Fixed, "", 0, 0)), "Local Disk (C:)");
    EXPECT_EQ(drive_title(drive("e:\\", DriveKind::Removable, "", 0, 0)), "Removable Disk (E:)");
    EXPECT_EQ(drive_title(drive("Z:\\", DriveKind::Network, "share", 0, 0)), "share (Z:)");
    EXPECT_EQ(drive_space_text(drive("C:\\", DriveKind::Fixed, "", 500 * GB, 120 * GB)),
              "120 GB free of 500 GB");
    // A free count past the total (a quota the system reports oddly) never reads as more than the drive.
    EXPECT_EQ(drive_space_text(drive("C:\\", DriveKind::Fixed, "", 2 * GB, 3 * GB)),
              "2.00 GB free of 2.00 GB");
    // Used is total less free: (4 - 1) / 4 = 0.75. A total of zero gives 0.0 and not a division by
    // zero.
    EXPECT_DOUBLE_EQ(drive_used_fraction(drive("C:\\", DriveKind::Fixed, "", 4 * GB, 1 * GB)), 0.75);
    EXPECT_DOUBLE_EQ(drive_used_fraction(drive("C:\\", DriveKind::Fixed, "", 0, 1 * GB)), 0.0);
    EXPECT_EQ(free_space_suffix(drive("C:\\", DriveKind::Fixed, "", 9 * GB, 5 * GB), p("c:\\Users")),
              " \u00B7 5.00 GB free on C:");
    // A share has no drive letter to name, so the text stops after "free".
    EXPECT_EQ(free_space_suffix(drive("", DriveKind::Fixed, "", 9 * GB, 5 * GB), p("\\\\server\\share")),
              " \u00B7 5.00 GB free");
}

TEST(Drives, AnswersArriveInAnyOrderAndListInLetterOrder) {
    std::vector<DriveInfo> drives;
    merge_drive(drives, drive("Z:\\", DriveKind::Fixed, "", 1, 0));
    merge_drive(drives, drive("C:\\", DriveKind::Fixed, "", 1, 0));
    merge_drive(drives, drive("d:\\", DriveKind::Fixed, "", 1, 0));
    // A second answer for a root replaces the first: the size stays 3 and C: takes the new label.
    merge_drive(drives, drive("C:\\", DriveKind::Fixed, "again", 1, 0));
    ASSERT_EQ(drives.size(), 3u);
    EXPECT_EQ(drives[0].label, "again");
    // The order ignores case. By character code d would come after Z, and this entry would be
    // last.
    EXPECT_EQ(drives[1].root, p("d:\\"));
    EXPECT_EQ(drives[2].root, p("Z:\\"));
}

// A welcome screen with two ready drives, one drive that is not ready, one recent folder that
// exists and one that doesn't. The drives are known only to the fake queries at first; state has
// none until the facts are taken.
struct Screen {
    PlacesHost host;
    AppState state = make_app_state(96, false, std::string("Local Disk (C:)"));
    Screen() {
        host.queries->roots = {p("A:\\"), p("C:\\"), p("Z:\\")};  // A: is a reader without a card
        host.queries->drives[p("C:\\")] = drive("C:\\", DriveKind::Fixed, "", 500 * GB, 120 * GB);
        host.queries->drives[p("Z:\\")] = drive("Z:\\", DriveKind::Fixed, "", 2000 * GB, 900 * GB);
        host.queries->folders[p("C:\\kept")] = true;
        // The same size as layout() uses, so that points taken from that layout suit the state
        // given to the input handlers.
        state.client_width = 1060;
        state.client_height = 720;
        // Newest first. C:\gone is missing because folders has no entry for it.
        state.remembered.settings.recent = {{p("C:\\kept"), 10}, {p("C:\\gone"), 5}};
    }
    Layout layout() const { return compute_layout(state, 1060, 720); }
};

TEST(WelcomePlaces, TheWindowNeverWaitsForTheAnswers) {
    Screen s;
    query_welcome_places(s.state, s.host);
    // Nothing is asked on the window's thread: until the worker runs, the screen has no drives.
    EXPECT_TRUE(s.state.remembered.drives.empty());
    // Taking the facts before any answer was posted is allowed and changes nothing.
    take_place_facts(s.state, s.host);
    EXPECT_TRUE(s.state.remembered.drives.empty());
    // One worker asks about all the drives and folders. The fake host only records its body, so it
    // runs when the test says so.
    ASSERT_EQ(s.host.thread_names, std::vector<std::string>{"vesk-drives"});
    s.host.run_threads();
    // The count includes A:, so a drive that is not ready still posts its answer, though it adds
    // no row.
    EXPECT_EQ(s.host.wakes, 5);  // three drives, two folders, each answer posted as it came
    take_place_facts(s.state, s.host);
    ASSERT_EQ(s.state.remembered.drives.size(), 2u);  // the reader without a card is left out
    EXPECT_EQ(s.state.remembered.drives[0].root, p("C:\\"));
    EXPECT_FALSE(recent_folder_missing(s.state, p("C:\\kept")));
    EXPECT_TRUE(recent_folder_missing(s.state, p("C:\\gone")));
}

TEST(WelcomePlaces, RowsSitBelowTheButtonsAndOpenWhatTheyShow) {
    Screen s;
    query_welcome_places(s.state, s.host);
    s.host.run_threads();
    take_place_facts(s.state, s.host);
    const Layout l = s.layout();
    ASSERT_EQ(l.welcome_entries.size(), 6u);  // heading, C:, Z:, heading, two folders
    EXPECT_EQ(l.welcome_entries[1].kind, WelcomeEntryKind::Drive);
    EXPECT_EQ(l.welcome_entries[5].kind, WelcomeEntryKind::Recent);
    for (const ButtonRect& b : l.welcome_buttons) EXPECT_LE(b.rect.bottom, l.welcome_entries[0].rect.top);
    // Each row ends at or above the start of the next, so no point in the middle of a row can
    // belong to two.
    for (std::size_t i = 1; i < l.welcome_entries.size(); ++i)
        EXPECT_LE(l.welcome_entries[i - 1].rect.bottom, l.welcome_entries[i].rect.top);
    EXPECT_LE(l.welcome_entries.back().rect.bottom, l.welcome_footer.top);

    // Clicks are aimed at the middle of row i as laid out, so the test holds no pixel positions of
    // its own.
    const auto centre = [&](std::size_t i) {
        const Rect& r = l.welcome_entries[i].rect;
        return std::pair{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    };
    // The missing folder and the headings can't be clicked.
    EXPECT_EQ(hit_test(s.state, l, centre(5).first, centre(5).second), HitTarget::nothing());
    EXPECT_EQ(hit_test(s.state, l, centre(0).first, centre(0).second), HitTarget::nothing());
    // The target carries the position among all the rows, headings included: Z: is 2 here though
    // it is drives[1].
    EXPECT_EQ(hit_test(s.state, l, centre(2).first, centre(2).second), HitTarget::welcome_entry(2));

    on_left_button_down(s.state, s.host, centre(2).first, centre(2).second);
    EXPECT_EQ(s.state.mode, ViewMode::Scanning);
    EXPECT_EQ(s.state.scan_job->path, p("Z:\\"));
}

TEST(WelcomePlaces, EnterScansTheFirstDrive) {
    Screen s;
    query_welcome_places(s.state, s.host);
    s.host.run_threads();
    take_place_facts(s.state, s.host);
    // No row has the keyboard yet, so Enter falls back to the first drive. That is C:, as A: was
    // never added.
    on_key_down(s.state, s.host, KEY_ENTER, false);
    ASSERT_EQ(s.state.mode, ViewMode::Scanning);
    EXPECT_EQ(s.state.scan_job->path, p("C:\\"));
}

// Up and Down move the keyboard through the rows that can be opened (a missing folder is passed
// over), and Enter scans the row it is on.
TEST(WelcomePlaces, UpAndDownMoveTheKeyboardAndEnterScansItsRow) {
    Screen s;
    query_welcome_places(s.state, s.host);
    s.host.run_threads();
    take_place_facts(s.state, s.host);
    // Presses one key and tells where the keyboard is. The index counts within its kind, not among
    // all rows: "drive 1" is Z: and "recent 0" is C:\kept.
    const auto key = [&](std::uint32_t k) {
        on_key_down(s.state, s.host, k, false);
        const auto& f = s.state.remembered.focus;
        if (!f) return std::string("none");
        return (f->kind == WelcomeEntryKind::Drive ? "drive " : "recent ") + std::to_string(f->index);
    };
    EXPECT_EQ(key(KEY_UP), "recent 0");  // from none, Up lands on the last row that opens
    EXPECT_EQ(key(KEY_UP), "drive 1");
    EXPECT_EQ(key(KEY_UP), "drive 0");
    EXPECT_EQ(key(KEY_UP), "drive 0");  // at the top already
    EXPECT_EQ(key(KEY_DOWN), "drive 1");
    EXPECT_EQ(key(KEY_DOWN), "recent 0");
    EXPECT_EQ(key(KEY_DOWN), "recent 0");  // C:\gone is missing and passed over
    // Leaves the keyboard on Z:, so that Enter below can't pass by merely scanning the first
    // drive.
    EXPECT_EQ(key(KEY_UP), "drive 1");
    on_key_down(s.state, s.host, KEY_ENTER, false);
    ASSERT_EQ(s.state.mode, ViewMode::Scanning);
    EXPECT_EQ(s.state.scan_job->path, p("Z:\\"));
}

TEST(WelcomePlaces, ASmallWindowDropsTheOldestFoldersFirst) {
    Screen s;
    // Later folders get later times and go in front, so f7 is the newest. With the two from Screen
    // that makes ten folders, of which eight get a row.
    for (int i = 0; i < 8; ++i)
        remember_folder(s.state.remembered.settings.recent, p("C:\\f" + std::to_string(i)), i);
    // Set directly, with no worker run. Nothing is known about the folders then, and they still
    // get their rows.
    s.state.remembered.drives = {drive("C:\\", DriveKind::Fixed, "", 1, 0)};
    const Layout big = compute_layout(s.state, 1060, 900);
    const Layout small = compute_layout(s.state, 1060, 520);
    // Heading, drive, heading, eight folders.
    EXPECT_EQ(big.welcome_entries.size(), 1u + 1u + 1u + 8u);
    ASSERT_GT(small.welcome_entries.size(), 2u);
    EXPECT_LT(small.welcome_entries.size(), big.welcome_entries.size());
    EXPECT_EQ(small.welcome_entries[1].kind, WelcomeEntryKind::Drive);  // the drive stays
    EXPECT_EQ(small.welcome_entries.back().kind, WelcomeEntryKind::Recent);
    // The folders shown are numbered from 0 without a gap, so the ones left out come from the old
    // end: with five rows the last index is 4, and 4 + 1 = 5.
    EXPECT_EQ(small.welcome_entries.back().index + 1,
              std::count_if(small.welcome_entries.begin(), small.welcome_entries.end(),
                            [](const WelcomeEntryRect& e) { return e.kind == WelcomeEntryKind::Recent; }));
    for (const Layout* l : {&big, &small}) {
        // Making room for rows must not push the icon out at the top.
        EXPECT_GE(l->welcome_icon.top, 0);
        EXPECT_LE(l->welcome_entries.back().rect.bottom, l->welcome_footer.top);
    }
    // Where the rows fit below, the screen above them stays where it was.
    AppState two = make_app_state(96, false, std::string("Local Disk (C:)"));
    const Layout without = compute_layout(two, 1060, 720);
    two.remembered.drives = {drive("C:\\", DriveKind::Fixed, "", 1, 0),
                             drive("Z:\\", DriveKind::Fixed, "", 1, 0)};
    const Layout with = compute_layout(two, 1060, 720);
    // One heading and two drives: with no recent folders their heading is left out too.
    EXPECT_EQ(with.welcome_entries.size(), 3u);
    EXPECT_EQ(with.welcome_buttons, without.welcome_buttons);
    // A smaller top means the buttons moved up.
    EXPECT_LT(compute_layout(s.state, 1060, 720).welcome_buttons[0].rect.top,
              without.welcome_buttons[0].rect.top);  // eight folders need room
    // Without rows the screen is what it was.
    AppState plain = make_app_state(96, false, std::string("Local Disk (C:)"));
    LayoutInput in = layout_input(plain);
    const Layout before = compute_layout(in, 1060, 720);
    // A state without drives or folders gives no rows to begin with, so emptying the list must
    // leave the layout equal.
    in.welcome_entries = {};
    EXPECT_EQ(compute_layout(in, 1060, 720), before);
    EXPECT_TRUE(before.welcome_entries.empty());
}

TEST(Remembered, AFinishedScanGoesFirstAndIsSavedWithTheSort) {
    Screen s;
    s.host.utc = 1'766'700'000;
    s.state.scanned_root = p("C:\\gone");
    s.state.sort_column = ListColumn::Name;
    s.state.sort_descending = false;
    s.state.panes.tree_width = 333;  // as a drag of the splitter leaves it
    remember_scanned_folder(s.state, s.host);
    ASSERT_TRUE(s.host.store.text);
    const auto saved = parse_settings(*s.host.store.text);
    ASSERT_TRUE(saved);
    // C:\gone was already second in the list. Scanning it moves it to the front with the new time
    // and adds no duplicate, so there are still two.
    ASSERT_EQ(saved->recent.size(), 2u);
    EXPECT_EQ(saved->recent[0], (RecentFolder{p("C:\\gone"), 1'766'700'000}));
    EXPECT_EQ(saved->sort_column, ListColumn::Name);
    EXPECT_FALSE(saved->sort_descending);
    // ... and the free space of its volume is asked for, off the window's thread.
    s.host.run_threads();
    take_place_facts(s.state, s.host);
    ASSERT_TRUE(s.state.remembered.scanned_space);
    // The space is that of C:, found through the root, though C:\gone itself is not there.
    EXPECT_EQ(s.state.remembered.scanned_space->free, 120 * GB);

    // Stands for the next start: all it knows comes from the saved text.
    AppState fresh = make_app_state(96, false, std::nullopt);
    apply_settings(fresh, s.host.store.text);
    EXPECT_EQ(fresh.sort_column, ListColumn::Name);
    EXPECT_EQ(fresh.panes.tree_width, 333);
    EXPECT_EQ(fresh.remembered.settings.recent, saved->recent);
    apply_settings(fresh, std::string("[vesk]\nversion=1\n"));  // cut short: defaults
    // The defaults replace what the good text had set, so Name, 333 and the folders do not linger.
    EXPECT_EQ(fresh.sort_column, ListColumn::Size);
    EXPECT_EQ(fresh.panes, PaneSizes{});
    EXPECT_TRUE(fresh.remembered.settings.recent.empty());
}

TEST(Remembered, AnUnwritableFolderIsSaidOnce) {
    Screen s;
    s.host.store.refuse = true;
    s.state.scanned_root = p("C:\\kept");
    remember_scanned_folder(s.state, s.host);
    save_settings(s.state, s.host);
    remember_scanned_folder(s.state, s.host);
    // A refusal silences only the message. Each save still tries the store.
    EXPECT_EQ(s.host.store.writes, 3);
    ASSERT_EQ(s.host.errors.size(), 1u);
    EXPECT_NE(s.host.errors[0].text.find("Access denied."), std::string::npos);
}

}  // namespace
}  // namespace vesk::ui
