#include "ui/results_views.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/name_order.h"
#include "results_fixture.h"
#include "ui/folder_views.h"
#include "ui/hit_test.h"
#include "ui/input.h"
#include "ui/layout.h"
#include "ui/scan_lifecycle.h"
#include "ui/scroll.h"

namespace vesk::ui {
namespace {

using testing::Results;

constexpr std::uint32_t KEY_1 = 0x31, KEY_2 = 0x32, KEY_3 = 0x33, KEY_F = 0x46;

// A scan of a few files, with what a scan keeps of them filled in as the core would.
struct FileResults : Results {
    FileResults()
        : Results(R"(
a.txt            100
movie.MP4        5000
docs/
docs/report.pdf  3000
docs/Notes.TXT   200
docs/deep/
docs/deep/clip.mp4 8000
)") {
        const NodeId root = state.tree->root, docs = node_named("docs"), deep = node_named("deep");
        const auto file = [](NodeId folder, const char* name, std::uint64_t size, std::int64_t modified) {
            return LargeFile{folder, FolderName(name), size, modified};
        };
        const LargeFile clip = file(deep, "clip.mp4", 8000, 300), movie = file(root, "movie.MP4", 5000, 100),
                        report = file(docs, "report.pdf", 3000, 500),
                        notes = file(docs, "Notes.TXT", 200, 200), a = file(root, "a.txt", 100, 400);
        FileStats& stats = state.tree->file_stats;
        stats.largest = {clip, movie, report, notes, a};
        stats.types = {{"mp4", false, FileCategory::Video, 13000, 2, {clip, movie}},
                       {"pdf", false, FileCategory::Documents, 3000, 1, {report}},
                       {"txt", false, FileCategory::Code, 300, 2, {notes, a}}};
    }

    void key(std::uint32_t k, bool ctrl = false) { on_key_down(state, host, k, ctrl); }
    void type(std::string_view text) {
        for (char c : text) views_char(state, host, static_cast<unsigned char>(c));
    }
    Layout layout() const { return compute_layout(state, state.client_width, state.client_height); }
    void click(const Rect& r) {
        on_left_button_down(state, host, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    void click_header(std::uint8_t column) { click(views_layout(state, layout()).columns[column]); }
    void select(std::string_view name) { state.list_selection = row_named(name); }
};

TEST(ResultsViews, CtrlKeysAndTabsSwitchBetweenFoldersFilesAndTypes) {
    FileResults r;
    const std::vector<std::string> folders = r.names();
    r.select("movie.MP4");
    r.state.list_scroll = 0;
    r.key(KEY_2, true);
    EXPECT_EQ(r.state.views.current, ResultsView::Files);
    EXPECT_EQ(r.names(),
              (std::vector<std::string>{"clip.mp4", "movie.MP4", "report.pdf", "Notes.TXT", "a.txt"}));
    EXPECT_FALSE(r.state.list_selection);
    r.key(KEY_3, true);
    EXPECT_EQ(r.names(), (std::vector<std::string>{".mp4", ".pdf", ".txt"}));
    EXPECT_EQ(r.state.list_rows[0].items, 2u);
    // Back to the folder list as it was, its selection kept.
    r.key(KEY_1, true);
    EXPECT_EQ(r.state.views.current, ResultsView::Folders);
    EXPECT_EQ(r.names(), folders);
    ASSERT_TRUE(r.state.list_selection);
    EXPECT_EQ(r.state.list_rows[*r.state.list_selection].name, "movie.MP4");

    // The tabs do the same, where they are drawn.
    const ViewsLayout vl = views_layout(r.state, r.layout());
    for (std::uint8_t v : {2, 1, 0}) {
        ASSERT_FALSE(vl.tabs[v].empty());
        r.click(vl.tabs[v]);
        EXPECT_EQ(r.state.views.current, static_cast<ResultsView>(v));
    }
    EXPECT_EQ(r.names(), folders);
}

TEST(ResultsViews, FilesAndTypesSortByTheirHeaders) {
    FileResults r;
    r.key(KEY_2, true);
    struct Case {
        FileColumn column;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {FileColumn::Name, {"a.txt", "clip.mp4", "movie.MP4", "Notes.TXT", "report.pdf"}},
        {FileColumn::Name, {"report.pdf", "Notes.TXT", "movie.MP4", "clip.mp4", "a.txt"}},
        {FileColumn::Modified, {"report.pdf", "a.txt", "clip.mp4", "Notes.TXT", "movie.MP4"}},
        {FileColumn::Modified, {"movie.MP4", "Notes.TXT", "clip.mp4", "a.txt", "report.pdf"}},
        // Folders from A: root, root/docs, root/docs/deep; each folder's files by size.
        {FileColumn::Folder, {"movie.MP4", "a.txt", "report.pdf", "Notes.TXT", "clip.mp4"}},
        {FileColumn::Size, {"clip.mp4", "movie.MP4", "report.pdf", "Notes.TXT", "a.txt"}},
    };
    r.select("Notes.TXT");
    for (const Case& c : cases) {
        r.click_header(static_cast<std::uint8_t>(c.column));
        EXPECT_EQ(r.names(), c.names) << int(c.column);
        // The selected file stays selected.
        ASSERT_TRUE(r.state.list_selection);
        EXPECT_EQ(r.state.list_rows[*r.state.list_selection].name, "Notes.TXT");
    }
    r.key(KEY_3, true);
    r.click_header(static_cast<std::uint8_t>(TypeColumn::Type));
    EXPECT_EQ(r.names(), (std::vector<std::string>{".mp4", ".pdf", ".txt"}));
    r.click_header(static_cast<std::uint8_t>(TypeColumn::Files));
    EXPECT_EQ(r.names(), (std::vector<std::string>{".mp4", ".txt", ".pdf"}));
    // The folder list's own sort is untouched by the other views'.
    r.key(KEY_1, true);
    EXPECT_EQ(r.state.sort_column, ListColumn::Size);
}

TEST(ResultsViews, TheFilterNarrowsEveryListButNoTotal) {
    FileResults r;
    const std::string status = status_text(r.state);
    const std::uint64_t root = r.state.tree->root_node().size;
    r.key(KEY_F, true);
    EXPECT_TRUE(r.state.views.filter_focused);
    r.type("mP");
    EXPECT_EQ(r.names(), (std::vector<std::string>{"movie.MP4"}));
    EXPECT_EQ(status_text(r.state), status);
    EXPECT_EQ(r.state.tree->root_node().size, root);
    // The text stays as the views change and narrows each list.
    r.key(KEY_2, true);
    EXPECT_EQ(r.names(), (std::vector<std::string>{"clip.mp4", "movie.MP4"}));
    r.key(KEY_3, true);
    EXPECT_EQ(r.names(), (std::vector<std::string>{".mp4"}));
    EXPECT_EQ(r.state.list_rows[0].percent, share_of_parent(13000, root));
    r.key(KEY_1, true);
    EXPECT_EQ(r.names(), (std::vector<std::string>{"movie.MP4"}));
    // Backspace edits; Delete in the box never recycles.
    views_char(r.state, r.host, 0x08);
    EXPECT_EQ(r.state.views.filter, "m");
    r.select("movie.MP4");
    r.host.confirm_answer = true;
    r.key(KEY_DELETE);
    EXPECT_TRUE(r.host.confirms.empty());
    // Escape clears it, the selected row still selected, then stops nothing else.
    r.key(KEY_ESCAPE);
    EXPECT_TRUE(r.state.views.filter.empty());
    EXPECT_FALSE(r.state.views.filter_focused);
    EXPECT_EQ(r.state.list_rows.size(), 3u);
    ASSERT_TRUE(r.state.list_selection);
    EXPECT_EQ(r.state.list_rows[*r.state.list_selection].name, "movie.MP4");
}

TEST(ResultsViews, TypingOnlyFiltersWhileTheBoxHasTheKeyboard) {
    FileResults r;
    r.type("zz");
    EXPECT_TRUE(r.state.views.filter.empty());
    // A click on the box gives it the keyboard; Enter hands it back to the list.
    r.click(views_layout(r.state, r.layout()).filter);
    EXPECT_TRUE(r.state.views.filter_focused);
    r.type("a.");
    r.key(KEY_ENTER);
    EXPECT_FALSE(r.state.views.filter_focused);
    EXPECT_EQ(r.names(), (std::vector<std::string>{"a.txt"}));
    r.key(KEY_DOWN);
    EXPECT_EQ(r.state.list_selection, 0u);
    // A click on a row takes the keyboard from the box: keys act on the list again.
    r.click(r.state.views.filter.empty() ? Rect{} : views_layout(r.state, r.layout()).filter);
    EXPECT_TRUE(r.state.views.filter_focused);
    const VisibleRows rows = visible_list_rows(r.state, r.layout());
    on_left_button_down(r.state, r.host, r.layout().list_rows.left + 40,
                        static_cast<std::int32_t>(rows.top_of(0) + 5));
    EXPECT_FALSE(r.state.views.filter_focused);
    r.type("x");
    EXPECT_EQ(r.state.views.filter, "a.");
}

TEST(NameContains, FoldsCaseByTheFullTable) {
    struct Case {
        std::string_view name, text;
        bool holds;
    };
    constexpr Case cases[] = {
        {"Report.PDF", "pdf", true},
        {"Report.PDF", "PDF", true},
        {"Report.PDF", "rpt", false},
        {"\xc3\x89t\xc3\xa9.doc", "\xc3\xa9t\xc3\xa9", true},  // Été / été
        {"STRASSE", "stra", true},
        {"\xce\x9f\xce\xa3\xce\x9f", "\xcf\x83", true},  // ΟΣΟ holds σ
        {"\xe1\xba\x9e", "\xc3\x9f", true},              // ẞ folds to ß
        {"x", "", true},
        {"", "a", false},
    };
    for (const Case& c : cases) {
        ListRow row;
        row.name = c.name;
        ListRows rows(std::vector<ListRow>{row});
        const std::vector<std::uint32_t> all = {0};
        EXPECT_EQ(filtered_order(rows, all, c.text).size() == 1, c.holds) << c.name << " / " << c.text;
    }
}

// Sorting a filtered folder list sorts the whole list and narrows it again: the rows shown are those
// the filter lets through, in the order of the whole list, and clearing the filter shows every row.
TEST(ResultsViews, SortingAFilteredFolderListKeepsItNarrowed) {
    std::string description;
    for (int i = 0; i < 300; ++i)
        description += "f" + std::to_string(i * 7919 % 1000) + (i % 3 ? ".log " : ".dat ") +
                       std::to_string(1000 + i * 37 % 200) + "\n";
    Results r(description);
    set_filter(r.state, r.host, ".DAT");
    for (ListColumn column : {ListColumn::Name, ListColumn::Name, ListColumn::Size, ListColumn::Size}) {
        set_sort(r.state, r.host, column);
        std::vector<ListRow> shown(r.state.list_rows.begin(), r.state.list_rows.end());
        ASSERT_EQ(shown.size(), 100u);
        for (const ListRow& row : shown) EXPECT_TRUE(row.name.ends_with(".dat")) << row.name;
        std::vector<ListRow> sorted = shown;
        sort_list_rows(sorted, r.state.sort_column, r.state.sort_descending);
        for (std::size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(shown[i].name, sorted[i].name);
    }
    set_filter(r.state, r.host, "");
    EXPECT_EQ(r.state.list_rows.size(), 300u);
}

TEST(ResultsViews, ATypeOpensItsLargestFilesWithAWayBack) {
    FileResults r;
    r.key(KEY_3, true);
    r.state.list_selection = 0;  // .mp4
    r.key(KEY_ENTER);
    EXPECT_EQ(r.state.views.current, ResultsView::Files);
    EXPECT_EQ(r.names(), (std::vector<std::string>{"clip.mp4", "movie.MP4"}));
    const Rect back = views_layout(r.state, r.layout()).all_types;
    ASSERT_FALSE(back.empty());
    r.click(back);
    EXPECT_EQ(r.state.views.current, ResultsView::Types);
    ASSERT_TRUE(r.state.list_selection);
    EXPECT_EQ(r.state.list_rows[*r.state.list_selection].name, ".mp4");
    EXPECT_TRUE(views_layout(r.state, r.layout()).all_types.empty());
    // The Files tab shows every largest file again.
    r.state.list_selection = 2;
    r.key(KEY_ENTER);
    EXPECT_EQ(r.names(), (std::vector<std::string>{"Notes.TXT", "a.txt"}));
    r.key(KEY_2, true);
    EXPECT_EQ(r.state.list_rows.size(), 5u);
}

TEST(ResultsViews, TheTypesTreemapOpensACategoryAndSelectsItsTypes) {
    FileResults r;
    r.key(KEY_3, true);
    const Rect area = r.layout().treemap_area;
    std::vector<TypeCell> cells = type_cells(r.state, area);
    // The largest category is open: its one type sits inside it.
    ASSERT_EQ(opened_category(r.state), FileCategory::Video);
    const auto find = [&](FileCategory c, bool category) {
        return std::find_if(cells.begin(), cells.end(),
                            [&](const TypeCell& t) { return t.category == c && t.is_category == category; });
    };
    ASSERT_NE(find(FileCategory::Video, false), cells.end());
    EXPECT_EQ(find(FileCategory::Code, false), cells.end());
    // A click on another category opens it; a click on a type there selects its row.
    const auto code = find(FileCategory::Code, true);
    ASSERT_NE(code, cells.end());
    r.click(code->rect);
    EXPECT_EQ(opened_category(r.state), FileCategory::Code);
    cells = type_cells(r.state, area);
    const auto txt = find(FileCategory::Code, false);
    ASSERT_NE(txt, cells.end());
    ASSERT_TRUE(txt->row);
    r.click(txt->rect);
    ASSERT_TRUE(r.state.list_selection);
    EXPECT_EQ(r.state.list_rows[*r.state.list_selection].name, ".txt");
    // A double click opens the type's files.
    on_left_button_double_click(r.state, r.host, (txt->rect.left + txt->rect.right) / 2,
                                (txt->rect.top + txt->rect.bottom) / 2);
    EXPECT_EQ(r.names(), (std::vector<std::string>{"Notes.TXT", "a.txt"}));
}

TEST(ResultsViews, RecycleFromFilesNamesTheFileItselfAndCorrectsEverything) {
    FileResults r;
    r.recycle_removes();
    r.host.confirm_answer = true;
    const std::uint64_t root = r.state.tree->root_node().size;
    const std::uint64_t docs = r.node("docs").size;
    r.key(KEY_2, true);
    r.select("clip.mp4");
    r.key(KEY_DELETE);
    ASSERT_EQ(r.host.confirms.size(), 1u);
    EXPECT_EQ(r.host.confirms[0].text, "Move \"clip.mp4\" to the Recycle Bin?");
    ASSERT_EQ(r.host.identified.size(), 1u);
    EXPECT_EQ(r.host.identified[0].path, r.fs->path("docs/deep/clip.mp4"));
    EXPECT_EQ(r.host.identified[0].names, (std::vector<std::string>{"docs", "deep", "clip.mp4"}));
    EXPECT_EQ(r.host.recycled, std::vector<PlatformPath>{r.fs->path("docs/deep/clip.mp4")});
    // The file leaves the list at once, its bytes the ancestors and its type.
    EXPECT_EQ(r.names(), (std::vector<std::string>{"movie.MP4", "report.pdf", "Notes.TXT", "a.txt"}));
    EXPECT_EQ(r.state.tree->root_node().size, root - 8000);
    EXPECT_EQ(r.node("docs").size, docs - 8000);
    EXPECT_EQ(r.node("deep").file_count, 0u);
    const TypeStats& mp4 = r.state.tree->file_stats.types[0];
    EXPECT_EQ(mp4.size, 5000u);
    EXPECT_EQ(mp4.files, 1u);
    EXPECT_TRUE(r.state.tree->file_stats.type_totals_current);
    // The folder list, back again, is what a rescan would show.
    select_folder(r.state, r.host, r.node_named("deep"));
    EXPECT_EQ(r.state.views.current, ResultsView::Folders);
    EXPECT_TRUE(r.state.list_rows.empty());
}

TEST(ResultsViews, RecycleFromTheFolderListLeavesTheLargestFiles) {
    FileResults r;
    r.recycle_removes();
    r.host.confirm_answer = true;
    r.select("movie.MP4");
    r.key(KEY_DELETE);
    ASSERT_EQ(r.host.recycled.size(), 1u);
    r.key(KEY_2, true);
    EXPECT_EQ(r.names(), (std::vector<std::string>{"clip.mp4", "report.pdf", "Notes.TXT", "a.txt"}));
    r.key(KEY_3, true);
    EXPECT_EQ(r.state.list_rows[0].size, 8000u);
    EXPECT_FALSE(types_note(r.state));
    // A folder's files leave the lists too; what each type lost is not known.
    r.key(KEY_1, true);
    r.select("docs");
    r.key(KEY_DELETE);
    r.key(KEY_2, true);
    EXPECT_EQ(r.names(), (std::vector<std::string>{"a.txt"}));
    r.key(KEY_3, true);
    EXPECT_EQ(types_note(r.state), TOTALS_OF_SCAN);
}

TEST(ResultsViews, NothingIsRecycledFromTheTypesList) {
    FileResults r;
    r.host.confirm_answer = true;
    r.key(KEY_3, true);
    r.state.list_selection = 0;
    EXPECT_FALSE(button_enabled(r.state, ButtonId::Recycle));
    r.key(KEY_DELETE);
    EXPECT_TRUE(r.host.confirms.empty());
    EXPECT_TRUE(r.host.recycled.empty());
    // Reveal shows the folder in view, not a path made of a type's name.
    on_key_down(r.state, r.host, KEY_ENTER, true);
    EXPECT_EQ(r.host.revealed, std::vector<PlatformPath>{r.fs->root()});
}

// A rescan of the same folder keeps the view and its filter; a scan of another folder is a new tree,
// shown in the Folders view with nothing filtered.
TEST(ResultsViews, ARescanKeepsTheViewAndANewScanShowsTheFolders) {
    FileResults r;
    set_filter(r.state, r.host, "x");
    r.key(KEY_2, true);
    rescan(r.state, r.host);
    r.host.run_thread(1);
    poll_scan(r.state, r.host);
    EXPECT_EQ(r.state.views.current, ResultsView::Files);
    EXPECT_EQ(r.state.views.filter, "x");
    EXPECT_EQ(r.names(), (std::vector<std::string>{"Notes.TXT", "a.txt"}));  // largest first

    start_scan(r.state, r.host, r.fs->path("docs"));
    r.host.run_thread(2);
    poll_scan(r.state, r.host);
    EXPECT_EQ(r.state.views.current, ResultsView::Folders);
    EXPECT_EQ(r.state.views.filter, "");
    EXPECT_EQ(r.state.list_rows.size(), 3u);
}

// At every size the controls stay clear of each other, of the toolbar's buttons and of the support
// button, inside the window; the filter box shows once it is in use, wherever there is room.
TEST(ViewsLayout, ControlsNeverOverlapAtAnySize) {
    const auto overlap = [](const Rect& a, const Rect& b) {
        return !a.empty() && !b.empty() && a.left < b.right && b.left < a.right && a.top < b.bottom &&
               b.top < a.bottom;
    };
    FileResults r;
    r.key(KEY_3, true);
    r.state.list_selection = 0;
    r.key(KEY_ENTER);  // the way back to all types shows too
    r.state.views.filter_focused = true;
    for (std::uint32_t dpi : {96u, 144u, 192u}) {
        for (std::int32_t w : {760, 900, 1060, 1280, 1920}) {
            r.state.dpi = dpi;
            const Layout l = compute_layout(r.state, w * dpi / 96, 720 * dpi / 96);
            const ViewsLayout v = views_layout(r.state, l);
            std::vector<Rect> controls(std::begin(v.tabs), std::end(v.tabs));
            controls.push_back(v.all_types);
            controls.push_back(v.filter);
            EXPECT_FALSE(v.filter.empty()) << w << " " << dpi;
            for (std::size_t i = 0; i < controls.size(); ++i) {
                const Rect& c = controls[i];
                EXPECT_TRUE(c.left >= 0 && c.right <= l.width && c.top >= 0) << w << " " << dpi << " " << i;
                EXPECT_FALSE(overlap(c, l.support)) << w << " " << dpi << " " << i;
                for (const ButtonRect& b : l.header_buttons)
                    EXPECT_FALSE(overlap(c, b.rect)) << w << " " << i;
                for (std::size_t j = i + 1; j < controls.size(); ++j)
                    EXPECT_FALSE(overlap(c, controls[j])) << w << " " << dpi << " " << i << " " << j;
            }
        }
    }
}

TEST(FormatModified, IsTheUtcDateAndMinute) {
    struct Case {
        std::int64_t seconds;
        std::string_view text;
    };
    constexpr Case cases[] = {
        {0, "1970-01-01 00:00"},
        {951'782'400, "2000-02-29 00:00"},
        {1'798'288'200, "2026-12-26 12:30"},
        {-60, "1969-12-31 23:59"},
    };
    for (const Case& c : cases) EXPECT_EQ(format_modified(c.seconds), c.text) << c.seconds;
}

}  // namespace
}  // namespace vesk::ui
