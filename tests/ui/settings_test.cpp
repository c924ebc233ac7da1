#include "ui/settings.h"

#include <gtest/gtest.h>

#include <string>

#include "ui/window_restore.h"

namespace vesk::ui {
namespace {

Settings sample() {
    Settings s;
    s.placement = SavedPlacement{-1200, 40, -100, 900, true};
    s.sort_column = ListColumn::Name;
    s.sort_descending = false;
    s.panes.tree_width = 420;
    s.panes.items_width = 60;
    s.recent = {{path_from_text("C:\\Users\\Ann\\Downloads"), 1'766'700'000},
                {path_from_text("D:\\caf\xC3\xA9 = [x]"), 1'700'000'000}};
    return s;
}

TEST(Settings, ReadsBackWhatItWrites) {
    const Settings s = sample();
    const auto back = parse_settings(settings_text(s));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, s);
    EXPECT_EQ(parse_settings(settings_text(Settings{})), Settings{});
}

TEST(Settings, HostileFolderNamesReadBackUnitForUnit) {
    PlatformPath odd = path_from_text("C:\\a\nb\\end. \\[end]\\");
    odd.push_back(PathChar(0x1B));
    odd.push_back(PathChar('\\'));
    odd += path_from_text("\\x41\\u0041");
#ifdef _WIN32
    odd.push_back(static_cast<PathChar>(0xDC80));  // an unpaired surrogate
#else
    odd.push_back(static_cast<PathChar>(0xFF));  // a byte that is no UTF-8
#endif
    const std::string escaped = escape_settings_path(odd);
    EXPECT_EQ(escaped.find('\n'), std::string::npos);
    EXPECT_EQ(unescape_settings_path(escaped), odd);
    Settings s;
    s.recent = {{odd, 5}};
    const auto back = parse_settings(settings_text(s));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->recent, s.recent);
}

// Every one of these is a file no write makes, cut short, damaged or from a later version: all of
// them read as nothing, so the window starts with its defaults.
TEST(Settings, DamagedFilesGiveNothing) {
    const std::string good = settings_text(sample());
    const std::string head = "[vesk]\nversion=1\n";
    const std::string cases[] = {
        "",
        "garbage",
        "\x00\x01\x02",
        head,                          // no end marker
        head + "[end]",                // the last line without its line end
        "[vesk]\nversion=2\n[end]\n",  // a later version
        "[vesk]\nversion=0\n[end]\n",
        "[vesk]\nversion=x\n[end]\n",
        "[vesk]\nversion=99999999999999999999\n[end]\n",
        "[list]\nsort=name\n[vesk]\nversion=1\n[end]\n",  // values before the version
        head + "[end]\nextra=1\n",                        // something after the end
        head + "no equals sign\n[end]\n",
        head + "=1\n[end]\n",
        head + "[\n[end]\n",
        head + "[list]\nsort=colour\n[end]\n",
        head + "[list]\ndescending=yes\n[end]\n",
        head + "[window]\nleft=0\ntop=0\nright=800\n[end]\n",                         // half a placement
        head + "[window]\nleft=0\ntop=0\nright=0\nbottom=600\nmaximized=0\n[end]\n",  // empty
        head + "[window]\nleft=-99999999\ntop=0\nright=800\nbottom=600\nmaximized=0\n[end]\n",
        head + "[window]\nleft=1e3\ntop=0\nright=800\nbottom=600\nmaximized=0\n[end]\n",
        head + "[panes]\ntree=-1\n[end]\n",
        head + "[panes]\nlist=40000\n[end]\n",  // taller than any screen
        head + "[panes]\nsize=3\n[end]\n",      // narrower than a column can be dragged
        head + "[panes]\nitems=wide\n[end]\n",
        head + "[recent]\nfolder=12\n[end]\n",
        head + "[recent]\nfolder=x C:\\\\a\n[end]\n",
        head + "[recent]\nfolder=12 \n[end]\n",
        head + "[recent]\nfolder=12 C:\\a\n[end]\n",  // a lone backslash
        head + "[recent]\nfolder=12 C:\\\\a\\\n[end]\n",
        head + "[recent]\nfolder=12 C:\\\\\xFF\n[end]\n",  // raw bytes that are no UTF-8
        head + "[recent]\nfolder=12 a\tb\n[end]\n",
        head + "[recent]\nfolder=1 C:\\\\a\nfolder=2 c:\\\\A\n[end]\n",  // the same folder twice
        std::string(MAX_SETTINGS_BYTES + 1, '\n') + head + "[end]\n",
    };
    for (const std::string& text : cases) EXPECT_FALSE(parse_settings(text)) << text;

    std::string nine = head + "[recent]\n";
    for (int i = 0; i < 9; ++i) nine += "folder=1 C:\\\\" + std::to_string(i) + "\n";
    EXPECT_FALSE(parse_settings(nine + "[end]\n"));

    // Every truncation of a good file is caught.
    for (std::size_t n = 0; n < good.size(); ++n) EXPECT_FALSE(parse_settings(good.substr(0, n))) << n;
}

TEST(Settings, ToleratesWhatEditorsAndLaterMinorVersionsAdd) {
    const std::string text =
        "\xEF\xBB\xBF; written by hand\r\n[vesk]\r\nversion=1\r\nwritten_by=later\r\n\r\n[panes]\r\n"
        "tree=300\r\n[list]\r\nsort=items\r\ncolumns=all\r\n[end]\r\n";
    const auto s = parse_settings(text);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->sort_column, ListColumn::Items);
    EXPECT_TRUE(s->sort_descending);
    EXPECT_EQ(s->panes.tree_width, 300);
    EXPECT_EQ(s->panes.size_width, PaneSizes{}.size_width);  // the keys not written keep their defaults
    EXPECT_FALSE(s->placement);
}

TEST(Settings, RecentFoldersKeepTheLastEightMostRecentFirst) {
    std::vector<RecentFolder> recent;
    for (int i = 0; i < 10; ++i) remember_folder(recent, path_from_text("C:\\f" + std::to_string(i)), i);
    ASSERT_EQ(recent.size(), MAX_RECENT_FOLDERS);
    EXPECT_EQ(recent.front().path, path_from_text("C:\\f9"));
    EXPECT_EQ(recent.back().path, path_from_text("C:\\f2"));
    remember_folder(recent, path_from_text("c:\\F5"), 100);  // the same folder, other case: moved up
    ASSERT_EQ(recent.size(), MAX_RECENT_FOLDERS);
    EXPECT_EQ(recent.front(), (RecentFolder{path_from_text("c:\\F5"), 100}));
    EXPECT_EQ(std::count_if(recent.begin(), recent.end(),
                            [](const RecentFolder& r) { return r.path == path_from_text("C:\\f5"); }),
              0);
    // Writing more than eight (a list another version kept) writes the first eight.
    Settings s;
    for (int i = 0; i < 12; ++i) s.recent.push_back({path_from_text("C:\\g" + std::to_string(i)), i});
    const auto back = parse_settings(settings_text(s));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->recent.size(), MAX_RECENT_FOLDERS);
}

TEST(WindowRestore, LandsInsideTheWorkArea) {
    struct Case {
        Rect saved, work, expected;
    };
    const Case cases[] = {
        {{100, 100, 900, 700}, {0, 0, 1920, 1040}, {100, 100, 900, 700}},         // fits: unchanged
        {{1800, 900, 2600, 1500}, {0, 0, 1920, 1040}, {1120, 440, 1920, 1040}},   // moved back in
        {{-3000, -50, -2200, 550}, {0, 0, 1920, 1040}, {0, 0, 800, 600}},         // a monitor gone
        {{0, 0, 4000, 3000}, {0, 0, 1280, 680}, {0, 0, 1280, 680}},               // shrunk to the area
        {{10, 10, 60, 40}, {0, 0, 1920, 1040}, {10, 10, 570, 410}},               // grown to the least
        {{10, 10, 60, 40}, {0, 0, 300, 200}, {0, 0, 300, 200}},                   // the area wins
        {{-1900, 20, -1100, 620}, {-1920, 0, 0, 1080}, {-1900, 20, -1100, 620}},  // a monitor on the left
    };
    for (const Case& c : cases) {
        EXPECT_EQ(clamp_to_work_area(c.saved, c.work, 560, 400), c.expected)
            << c.saved.left << "," << c.saved.top;
    }
}

}  // namespace
}  // namespace vesk::ui
