#include "ui/notice.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "ui/start_folder.h"

namespace vesk::ui {
namespace {

using Lines = std::vector<std::string>;

// One pixel per character, so a width reads as a character count; counts its calls.
struct FakeMeasure {
    int calls = 0;
    MeasureText fn() {
        return [this](std::string_view text) {
            ++calls;
            std::int64_t n = 0;
            for (const char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
            return n;
        };
    }
};

std::int64_t characters(std::string_view text) {
    FakeMeasure m;
    return m.fn()(text);
}

Lines fit(const Notice& n, std::int64_t width, std::size_t max_lines = 1) {
    FakeMeasure m;
    return fit_notice(n, width, max_lines, m.fn());
}

TEST(FitNotice, ThePathGivesWayFromItsMiddle) {
    struct Case {
        std::string_view path;
        std::int64_t width;
        std::string_view shown;
    };
    // The notice is the path alone here: the width is what the path may take.
    const Case cases[] = {
        {"C:\\Users\\ann\\Final", 18, "C:\\Users\\ann\\Final"},
        {"C:\\Users\\ann\\Final", 17, "C:\\\u2026\\ann\\Final"},
        {"C:\\Users\\ann\\Final", 13, "C:\\\u2026\\Final"},
        // The last components first, then the first ones as far as they fit.
        {"C:\\Users\\ann\\A long folder name\\Final", 20, "C:\\Users\\ann\\\u2026\\Final"},
        {"C:\\Users\\ann\\A long folder name\\Final", 19, "C:\\Users\\\u2026\\Final"},
        // Each kind of root is kept whole.
        {"\\\\srv\\share\\a\\b\\Final", 19, "\\\\srv\\share\\\u2026\\Final"},
        {"\\\\?\\C:\\a\\b\\Final", 15, "\\\\?\\C:\\\u2026\\Final"},
        {"\\\\?\\UNC\\srv\\sh\\a\\b\\Final", 22, "\\\\?\\UNC\\srv\\sh\\\u2026\\Final"},
        {"/home/ann/docs/Final", 13, "/\u2026/docs/Final"},
        {"/home/ann/docs/Final", 12, "/\u2026/Final"},
        {"docs\\a\\b\\Final", 9, "\u2026\\b\\Final"},
        {"D:\\x\\y\\z\\", 8, "D:\\\u2026\\z\\"},
        // Short of one whole component: the root, "…" and the end of the path.
        {"C:\\Final deliverables", 10, "C:\\\u2026rables"},
        {"C:\\a\\Final deliverables", 12, "C:\\\u2026verables"},
        {"C:\\Dossier\\R\u00e9sum\u00e9", 8, "C:\\\u2026sum\u00e9"},
        // Short of the root too: "…" and the end.
        {"\\\\server\\share\\Final", 8, "\u2026e\\Final"},
        {"C:\\Final", 1, "\u2026"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fit(path_notice("", c.path, ""), c.width), Lines{std::string(c.shown)})
            << c.path << " in " << c.width;
    }
}

TEST(FitNotice, TheReasonStaysWholeAtEveryWidthItFitsIn) {
    const std::string before = "Couldn't scan \"";
    const std::string after = "\". It doesn't exist or it isn't a folder.";
    const std::string_view paths[] = {
        "C:\\Projects\\Clients\\Northwind Traders\\Quarterly reports\\2024\\Final deliverables",
        "\\\\fileserver\\departments\\Finance\\Budget review\\Final deliverables",
        "C:\\A folder whose one name is longer than any line this notice is given",
        "/home/ann/caf\u00e9/r\u00e9sum\u00e9s/\u65e5\u672c\u8a9e",
    };
    for (const std::string_view path : paths) {
        const Notice n = path_notice(before, path, after);
        const std::int64_t sentence = characters(before + "\u2026" + after);
        std::int64_t previous = 0;
        for (std::int64_t w = sentence; w <= characters(n.text) + 1; ++w) {
            const Lines lines = fit(n, w);
            ASSERT_EQ(lines.size(), 1u) << path << " in " << w;
            const std::string& line = lines[0];
            EXPECT_LE(characters(line), w) << line;
            EXPECT_EQ(line.rfind(before, 0), 0u) << line;
            EXPECT_TRUE(line.size() >= after.size() &&
                        line.compare(line.size() - after.size(), after.size(), after) == 0)
                << line;
            // A wider line never shows less of the path.
            EXPECT_GE(characters(line), previous) << line;
            previous = characters(line);
            if (w >= characters(n.text)) {
                EXPECT_EQ(line, n.text);
            }
        }
    }
}

TEST(FitNotice, WrapsWhenNotEvenTheReasonFitsOneLine) {
    const Notice n = path_notice("Can't scan \"", "C:\\Users\\ann\\Final", "\" as it is gone.");
    struct Case {
        std::int64_t width;
        std::size_t max_lines;
        Lines lines;
    };
    const Case cases[] = {
        // The sentence needs 29: on one line only "…" and the path's last character would be left.
        // On two, whole components.
        {30, 2, {"Can't scan \"C:\\\u2026\\ann\\Final\" as", "it is gone."}},
        {30, 1, {"Can't scan \"\u2026l\" as it is gone."}},
        // The text wrapped whole where the lines hold it.
        {20, 3, {"Can't scan", "\"C:\\Users\\ann\\Final\"", "as it is gone."}},
        // A word too wide for a line is broken between characters.
        // Five narrow lines: only "…" is left of the path.
        {6, 5, {"Can't", "scan", "\"\u2026\" as", "it is", "gone."}},
        // A word too wide for a line is broken between characters.
        {8, 7, {"Can't", "scan", "\"C:\\User", "s\\ann\\Fi", "nal\" as", "it is", "gone."}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fit(n, c.width, c.max_lines), c.lines) << c.width << " " << c.max_lines;
}

TEST(FitNotice, WhatCannotFitAtAllEndsInAnEllipsis) {
    struct Case {
        Notice notice;
        std::int64_t width;
        std::size_t max_lines;
        Lines lines;
    };
    const Case cases[] = {
        {plain_notice("Scan cancelled."), 15, 1, {"Scan cancelled."}},
        {plain_notice("Scan cancelled."), 14, 1, {"Scan cancelle\u2026"}},
        {plain_notice("Scan cancelled."), 6, 1, {"Scan\u2026"}},  // no space before the ellipsis
        {plain_notice("Scan cancelled."), 10, 2, {"Scan", "cancelled."}},
        {plain_notice("Scan cancelled."), 5, 2, {"Scan", "canc\u2026"}},
        {path_notice("In \"", "C:\\x\\y", "\": gone."), 12, 1, {"In \"\u2026\": gon\u2026"}},
        {plain_notice(""), 10, 1, {""}},
        {plain_notice("   "), 1, 3, {""}},  // spaces wider than the line: one empty line all the same
        {plain_notice("x"), 0, 0, {"x"}},   // a width and a line count below 1 count as 1
    };
    for (const Case& c : cases) EXPECT_EQ(fit(c.notice, c.width, c.max_lines), c.lines) << c.notice.text;
}

TEST(FitNotice, AVeryDeepPathIsMeasuredAFewTimesOnly) {
    std::string path = "C:";
    for (int i = 0; i < 20000; ++i) path += "\\folder " + std::to_string(i);
    const Notice n = start_folder_notice(path_from_text(path));
    for (const std::size_t max_lines : {std::size_t{1}, std::size_t{3}}) {
        FakeMeasure m;
        const Lines lines = fit_notice(n, 120, max_lines, m.fn());
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0],
                  "Couldn't scan \"C:\\\u2026\\folder 19996\\folder 19997\\folder 19998\\folder 19999\". It "
                  "doesn't exist or it isn't a folder.");
        EXPECT_LT(m.calls, 100);
    }
}

TEST(FitNotice, AMarkPastTheTextIsClamped) {
    const Notice n{"abc", 2, 50};
    EXPECT_EQ(fit(n, 3), Lines{"abc"});
    EXPECT_EQ(fit(n, 2), Lines{"a\u2026"});
}

}  // namespace
}  // namespace vesk::ui
