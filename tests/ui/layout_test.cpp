/*
 * Pins the pixel geometry that compute_layout derives from a view mode, a few flags, a DPI and a
 * client size. Most tests copy or reuse one of the constexpr inputs, lay it out (usually at
 * 1280x800) and compare rectangles with literal edges through expect_rects and rects_of. Others
 * compare whole Layout values, which shows that two inputs are treated alike. The rest push width,
 * height and DPI to extremes, or sweep the width, to check the rules that must hold at sizes
 * nobody wrote numbers for.
 */
#include "ui/layout.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "ui/app_state.h"

namespace vesk {

// Beside Rect, so that GoogleTest finds it.
std::ostream& operator<<(std::ostream& os, const Rect& r) {
    // Prints the edges in the order the braced expectations use, so a failure reads directly
    // against the table. The last two are right and bottom edges, not a size: (1236,9,1268,41) is
    // 32 by 32.
    return os << '(' << r.left << ',' << r.top << ',' << r.right << ',' << r.bottom << ')';
}

}  // namespace vesk

namespace vesk::ui {

namespace {

// The values are positional: mode, has_tree, the notice flag, the flag that adds the third welcome
// button, and DPI. has_changes is not listed, so a test that wants it sets it on a copy.
constexpr LayoutInput RESULTS{ViewMode::Results, true, false, true, 96};
constexpr LayoutInput SCANNING{ViewMode::Scanning, false, false, true, 96};
constexpr LayoutInput IDLE{ViewMode::Idle, false, false, true, 96};
constexpr LayoutInput IDLE_NOTICE{ViewMode::Idle, false, true, true, 96};
constexpr LayoutInput IDLE_NO_LABEL{ViewMode::Idle, false, false, false, 96};

// The pointer to member lets one table address any Rect field of Layout, and the label names the
// field when a check fails, since the pointer itself says nothing readable.
struct RectCase {
    const char* what;
    Rect Layout::*field;
    Rect expected;
};

void expect_rects(const Layout& layout, const std::vector<RectCase>& cases) {
    // EXPECT rather than ASSERT, so one wrong edge does not hide the remaining rows.
    for (const auto& c : cases) EXPECT_EQ(layout.*c.field, c.expected) << c.what;
}

// Drops the button ids and keeps the order, so a swapped id passes here and has to be checked
// separately.
std::vector<Rect> rects_of(const std::vector<ButtonRect>& buttons) {
    std::vector<Rect> out;
    for (const auto& b : buttons) out.push_back(b.rect);
    return out;
}

TEST(ComputeLayout, ResultsAt1280x800) {
    // Neighbours share derived edges, so one changed measure moves several rows. The cards keep 12
    // px at the sides and between them (313 to 325, 446 to 458), and their contents start 1 px
    // inside the card. The columns fill 336 to 1251 exactly: 635 + 104 + 102 + 74 = 915. Fields
    // that belong to another mode must stay zero.
    const Layout l = compute_layout(RESULTS, 1280, 800);
    EXPECT_EQ(l.mode, ViewMode::Results);
    expect_rects(l, {
                        {"header", &Layout::header, {0, 0, 1280, 50}},
                        {"separator", &Layout::header_separator, {427, 10, 428, 40}},
                        {"support", &Layout::support, {1236, 9, 1268, 41}},
                        {"tree card", &Layout::tree_card, {12, 58, 313, 762}},
                        {"tree rows", &Layout::tree_rows, {13, 91, 312, 757}},
                        {"list card", &Layout::list_card, {325, 58, 1268, 446}},
                        {"list header", &Layout::list_header, {326, 59, 1267, 91}},
                        {"list rows", &Layout::list_rows, {326, 91, 1267, 445}},
                        {"name", &Layout::column_name, {336, 59, 971, 91}},
                        {"size", &Layout::column_size, {971, 59, 1075, 91}},
                        {"percent", &Layout::column_percent, {1075, 59, 1177, 91}},
                        {"items", &Layout::column_items, {1177, 59, 1251, 91}},
                        {"treemap card", &Layout::treemap_card, {325, 458, 1268, 762}},
                        {"treemap header", &Layout::treemap_header, {326, 459, 1267, 487}},
                        {"treemap area", &Layout::treemap_area, {336, 487, 1257, 751}},
                        {"status", &Layout::status, {0, 772, 1280, 800}},
                        {"welcome title unused", &Layout::welcome_title, {}},
                        {"scan stop unused", &Layout::scan_stop, {}},
                    });
    // Buttons are 6 px apart, except around the separator: 418 + 9 gives its left edge 427, and
    // 428 + 9 gives the fourth button's 437.
    const std::vector<Rect> buttons = {
        {110, 9, 234, 41}, {240, 9, 334, 41}, {340, 9, 418, 41}, {437, 9, 529, 41}, {535, 9, 637, 41},
    };
    EXPECT_EQ(rects_of(l.header_buttons), buttons);
    // Ties the left-to-right order to the numeric values of ButtonId: the first five enumerators
    // must be the header buttons in this order, so inserting or moving one fails here.
    for (std::size_t i = 0; i < l.header_buttons.size(); ++i)
        EXPECT_EQ(static_cast<std::size_t>(l.header_buttons[i].id), i);
    EXPECT_TRUE(l.welcome_buttons.empty());
}

TEST(ComputeLayout, ScanningAt1280x800) {
    const Layout l = compute_layout(SCANNING, 1280, 800);
    EXPECT_EQ(l.mode, ViewMode::Scanning);
    // The scan block is centred on x = 640, so left and right add up to 1280 in its rows, as in
    // 586 + 694 for the stop button. The support button keeps the place it has in the Results
    // view, although the header is empty.
    expect_rects(l, {
                        {"icon", &Layout::scan_icon, {610, 250, 670, 310}},
                        {"title", &Layout::scan_title, {24, 326, 1256, 354}},
                        {"path", &Layout::scan_path, {330, 356, 950, 376}},
                        {"counts", &Layout::scan_counts, {400, 392, 880, 418}},
                        {"detail", &Layout::scan_detail, {450, 420, 830, 438}},
                        {"bar", &Layout::scan_progress, {450, 456, 830, 462}},
                        {"stop", &Layout::scan_stop, {586, 484, 694, 522}},
                        {"support", &Layout::support, {1236, 9, 1268, 41}},
                        {"header unused", &Layout::header, {}},
                    });
    EXPECT_TRUE(l.header_buttons.empty());
}

TEST(ComputeLayout, IdleAt1280x800) {
    const Layout l = compute_layout(IDLE, 1280, 800);
    EXPECT_EQ(l.mode, ViewMode::Idle);
    expect_rects(l, {
                        {"icon", &Layout::welcome_icon, {602, 220, 678, 296}},
                        {"title", &Layout::welcome_title, {24, 314, 1256, 360}},
                        {"subtitle", &Layout::welcome_subtitle, {24, 360, 1256, 384}},
                        {"tagline", &Layout::welcome_tagline, {24, 392, 1256, 412}},
                        {"no notice", &Layout::welcome_notice, {}},
                        {"hint", &Layout::welcome_hint, {24, 494, 1256, 512}},
                        {"footer", &Layout::welcome_footer, {16, 742, 1264, 758}},
                    });
    // The row is 188 + 10 + 154 + 10 + 176 = 538 wide, and (1280 - 538) / 2 = 371 is where it
    // starts.
    const std::vector<Rect> buttons = {{371, 438, 559, 480}, {569, 438, 723, 480}, {733, 438, 909, 480}};
    EXPECT_EQ(rects_of(l.welcome_buttons), buttons);
    // ASSERT, because the lines below index the vector and must not run when it is shorter.
    ASSERT_EQ(l.welcome_buttons.size(), 3u);
    EXPECT_EQ(l.welcome_buttons[0].id, ButtonId::ScanFolder);
    EXPECT_EQ(l.welcome_buttons[1].id, ButtonId::HomeFolder);
    EXPECT_EQ(l.welcome_buttons[2].id, ButtonId::LocalDisk);
}

TEST(ComputeLayout, IdleNoticeMovesTheBlockUpByHalfItsHeight) {
    const Layout plain = compute_layout(IDLE, 1280, 800);
    const Layout l = compute_layout(IDLE_NOTICE, 1280, 800);
    // The tagline now ends at 412 - 23 = 389, and the notice starts 16 px below it, at 405.
    EXPECT_EQ(l.welcome_notice, (Rect{380, 405, 900, 435}));
    const auto up = [](Rect r) { return Rect{r.left, r.top - 23, r.right, r.bottom - 23}; };
    EXPECT_EQ(l.welcome_icon, up(plain.welcome_icon));
    EXPECT_EQ(l.welcome_title, up(plain.welcome_title));
    EXPECT_EQ(l.welcome_tagline, up(plain.welcome_tagline));
    // The notice (16 + 30) pushes the buttons down by the other half.
    EXPECT_EQ(l.welcome_buttons[0].rect, (Rect{371, 461, 559, 503}));
    // The footer is not part of the centred block, so the notice must not move it.
    EXPECT_EQ(l.welcome_footer, plain.welcome_footer);
}

TEST(ComputeLayout, IdleWithoutDriveLabelCentresTwoButtons) {
    const Layout l = compute_layout(IDLE_NO_LABEL, 1280, 800);
    // The remaining two take 188 + 10 + 154 = 352, so the row starts at (1280 - 352) / 2 = 464
    // instead of leaving a hole on the right.
    const std::vector<Rect> buttons = {{464, 438, 652, 480}, {662, 438, 816, 480}};
    EXPECT_EQ(rects_of(l.welcome_buttons), buttons);
}

TEST(ComputeLayout, NarrowIdleStacksTheButtons) {
    const Layout l = compute_layout(IDLE, 300, 200);
    // The 538 px row does not fit in 300, so each button is centred on its own line, (300 - 188) /
    // 2 = 56 for the first, and lines are 42 + 10 = 52 apart. The block is taller than the client:
    // its top stops at 0 and the buttons run past the bottom edge at 200.
    const std::vector<Rect> buttons = {{56, 218, 244, 260}, {73, 270, 227, 312}, {62, 322, 238, 364}};
    EXPECT_EQ(rects_of(l.welcome_buttons), buttons);
    EXPECT_EQ(l.welcome_icon.top, 0);
}

TEST(ComputeLayout, NarrowResultsLeavesNoTreemap) {
    const Layout l = compute_layout(RESULTS, 300, 200);
    // When height runs out it is the treemap that collapses, while the list keeps some room.
    EXPECT_EQ(l.treemap_card.height(), 0);
    EXPECT_TRUE(l.treemap_area.empty());
    EXPECT_FALSE(l.list_card.empty());
}

TEST(ComputeLayout, TinyClientCountsAsOnePixel) {
    for (const auto& [w, h] : {std::pair{1, 1}, std::pair{0, 0}, std::pair{-50, -7}}) {
        const Layout l = compute_layout(RESULTS, w, h);
        EXPECT_EQ(l.width, 1);
        EXPECT_EQ(l.height, 1);
        EXPECT_EQ(l.status, (Rect{0, 0, 1, 1}));
        // Placed from the right edge, the button would start at 1 - 12 - 32 = -43; the left margin
        // of 12 wins.
        EXPECT_EQ(l.support.left, 12);
        for (Rect Layout::*card : {&Layout::tree_card, &Layout::tree_rows, &Layout::list_card,
                                   &Layout::list_rows, &Layout::treemap_card, &Layout::treemap_area})
            EXPECT_TRUE((l.*card).empty()) << l.*card;
    }
}

TEST(ComputeLayout, DpiAtOrBelow48IsTheLayoutAt48) {
    LayoutInput at48 = RESULTS;
    at48.dpi = 48;
    const Layout reference = compute_layout(at48, 1280, 800);
    EXPECT_EQ(reference.dpi, 48u);
    EXPECT_EQ(reference.header, (Rect{0, 0, 1280, 25}));
    // Design widths 124, 94, 78, 92 and 102 halve exactly, so any difference here comes from the
    // DPI floor and not from rounding.
    std::vector<std::int64_t> widths;
    for (const auto& b : reference.header_buttons) widths.push_back(b.rect.width());
    EXPECT_EQ(widths, (std::vector<std::int64_t>{62, 47, 39, 46, 51}));
    EXPECT_EQ(reference.header_buttons[0].rect, (Rect{55, 4, 117, 20}));
    // The separator is still 1 px wide: half a pixel rounds up, so the line does not vanish.
    EXPECT_EQ(reference.header_separator, (Rect{214, 5, 215, 20}));
    for (std::uint32_t dpi : {0u, 1u, 47u}) {
        LayoutInput input = RESULTS;
        input.dpi = dpi;
        EXPECT_EQ(compute_layout(input, 1280, 800), reference) << dpi;
    }
}

// At 144 DPI every design value rounds on its own, so sums differ from scaled sums (scale(9) is 14,
// scale(1) is 2).
TEST(ComputeLayout, ResultsAt144Dpi) {
    LayoutInput input = RESULTS;
    input.dpi = 144;
    const Layout l = compute_layout(input, 1280, 800);
    // The gap around the separator shows the separate rounding: 14 + 2 + 14 = 30 px from 627 to
    // 657, where scaling the sum of 19 would give 28.5. The buttons start at 13 and the support
    // button at 14, because (75 - 48) / 2 is cut to 13 while 13.5 rounds up.
    const std::vector<Rect> buttons = {
        {165, 13, 351, 61}, {360, 13, 501, 61}, {510, 13, 627, 61}, {657, 13, 795, 61}, {804, 13, 957, 61},
    };
    EXPECT_EQ(rects_of(l.header_buttons), buttons);
    expect_rects(l, {
                        {"header", &Layout::header, {0, 0, 1280, 75}},
                        {"separator", &Layout::header_separator, {641, 15, 643, 60}},
                        {"support", &Layout::support, {1214, 14, 1262, 62}},
                        {"status", &Layout::status, {0, 758, 1280, 800}},
                        {"tree card", &Layout::tree_card, {18, 87, 363, 743}},
                    });
}

TEST(ComputeLayout, ResultsWithoutTreeIsTheWelcomeScreen) {
    LayoutInput input = RESULTS;
    input.has_tree = false;
    const Layout l = compute_layout(input, 1280, 800);
    EXPECT_EQ(l.mode, ViewMode::Idle);
    EXPECT_EQ(l, compute_layout(IDLE, 1280, 800));

    // The AppState overload must apply the same fallback. What counts is that a tree is present,
    // not what it holds: an empty ScanTree is enough for Results.
    AppState state;
    state.mode = ViewMode::Results;
    EXPECT_EQ(compute_layout(state, 1280, 800).mode, ViewMode::Idle);
    state.tree = ScanTree{};
    EXPECT_EQ(compute_layout(state, 1280, 800).mode, ViewMode::Results);
}

TEST(ComputeLayout, NarrowListShrinksTheFixedColumns) {
    // At each width the columns must meet edge to edge, so the header has neither gaps nor
    // overlaps however the shrunken widths round.
    for (std::int64_t w = 200; w <= 1400; w += 7) {
        const Layout l = compute_layout(RESULTS, w, 800);
        const Rect& name = l.column_name;
        EXPECT_GE(name.width(), 0) << w;
        EXPECT_EQ(name.right, l.column_size.left) << w;
        EXPECT_EQ(l.column_size.right, l.column_percent.left) << w;
        EXPECT_EQ(l.column_percent.right, l.column_items.left) << w;
        EXPECT_GE(l.column_items.width(), 0) << w;
    }
    // At 600 px the span is 306: Name keeps about min(96, 153) and the fixed columns shrink by
    // (306 - 96) / 280 = 0.75 (104, 102, 74 become 78, 77, 56, halves rounding up).
    const Layout l = compute_layout(RESULTS, 600, 800);
    // Name takes what the rounded columns leave: 306 - 78 - 77 - 56 = 95, one less than the 96
    // aimed for.
    EXPECT_EQ(l.column_name, (Rect{265, 59, 360, 91}));
    EXPECT_EQ(l.column_size, (Rect{360, 59, 438, 91}));
    EXPECT_EQ(l.column_percent, (Rect{438, 59, 515, 91}));
    EXPECT_EQ(l.column_items, (Rect{515, 59, 571, 91}));
}

// With a previous scan the Change column, as wide as Size, follows Size; Name gives up the room and
// the other columns keep their edges.
TEST(ComputeLayout, ChangeColumnWithAPreviousScan) {
    LayoutInput input = RESULTS;
    input.has_changes = true;
    const Layout l = compute_layout(input, 1280, 800);
    expect_rects(l, {
                        {"name", &Layout::column_name, {336, 59, 867, 91}},
                        {"size", &Layout::column_size, {867, 59, 971, 91}},
                        {"change", &Layout::column_change, {971, 59, 1075, 91}},
                        {"percent", &Layout::column_percent, {1075, 59, 1177, 91}},
                        {"items", &Layout::column_items, {1177, 59, 1251, 91}},
                    });
    // Everything else is where it is without the column.
    Layout same = l;
    // Blanks just the rectangles that are meant to differ, so the comparison covers the other
    // fields of Layout without listing them.
    same.column_name = same.column_size = same.column_change = Rect{};
    Layout without = compute_layout(RESULTS, 1280, 800);
    without.column_name = without.column_size = Rect{};
    EXPECT_EQ(same, without);
    EXPECT_EQ(column_rect(l, ListColumn::Change), l.column_change);
    // Only the Results view has columns.
    input.mode = ViewMode::Idle;
    // Apart from has_changes the input now equals IDLE, so the flag must leave no trace in the
    // welcome layout.
    input.has_tree = false;
    EXPECT_EQ(compute_layout(input, 1280, 800), compute_layout(IDLE, 1280, 800));

    // Narrow: all four fixed columns shrink together, Change staying as wide as Size. At 600 px the
    // span is 306 and the factor (306 − 96) / 384: 57, 57, 56 and 40.
    input = RESULTS;
    input.has_changes = true;
    for (std::int64_t w = 200; w <= 1400; w += 7) {
        const Layout n = compute_layout(input, w, 800);
        EXPECT_GE(n.column_name.width(), 0) << w;
        EXPECT_EQ(n.column_size.right, n.column_change.left) << w;
        EXPECT_EQ(n.column_change.width(), n.column_size.width()) << w;
        EXPECT_EQ(n.column_change.right, n.column_percent.left) << w;
    }
    const Layout n = compute_layout(input, 600, 800);
    // Here the rounding errors cancel out: 306 - 57 - 57 - 56 - 40 leaves Name exactly 96.
    EXPECT_EQ(n.column_name, (Rect{265, 59, 361, 91}));
    EXPECT_EQ(n.column_size, (Rect{361, 59, 418, 91}));
    EXPECT_EQ(n.column_change, (Rect{418, 59, 475, 91}));
    EXPECT_EQ(n.column_percent, (Rect{475, 59, 531, 91}));
    EXPECT_EQ(n.column_items, (Rect{531, 59, 571, 91}));
}

TEST(ComputeLayout, HugeSizesAndDpiSaturate) {
    constexpr auto I64_MAX = std::numeric_limits<std::int64_t>::max();
    constexpr auto I32_MAX = std::numeric_limits<std::int32_t>::max();
    // Status is checked in all three modes, so its rectangle has to span the full width in each of
    // them.
    for (const LayoutInput base : {RESULTS, SCANNING, IDLE_NOTICE}) {
        for (std::uint32_t dpi : {96u, 100000u, std::numeric_limits<std::uint32_t>::max()}) {
            LayoutInput input = base;
            input.dpi = dpi;
            const Layout big = compute_layout(input, I64_MAX, I64_MAX);
            EXPECT_EQ(big.width, I32_MAX);
            EXPECT_EQ(big.height, I32_MAX);
            EXPECT_EQ(big.status.right, I32_MAX);
            // The most negative width must become 1 even at the largest DPI, where scaled margins
            // far exceed the client.
            const Layout small = compute_layout(input, std::numeric_limits<std::int64_t>::min(), 3);
            EXPECT_EQ(small.width, 1);
        }
    }
}

}  // namespace
}  // namespace vesk::ui
