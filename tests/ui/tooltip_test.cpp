/*
 * Checks what the tooltip says for the thing under the pointer and where it is placed. The pointer
 * is moved through the real mouse handler, which records the hover in the state; hover_tooltip
 * then builds the text from that state and the layout. Placement is plain arithmetic on rectangles
 * and is tested without a state.
 */
#include "ui/tooltip.h"

#include <gtest/gtest.h>

#include "results_fixture.h"
#include "ui/hit_test.h"
#include "ui/input.h"
#include "ui/layout.h"
#include "ui/treemap_cells.h"

namespace vesk::ui {
namespace {

using testing::Results;

// The sizes add up to 1000, so the shares can be read off: docs is 100 + 250 = 350, or 35.0%, and
// media is 650, or 65.0%.
constexpr std::string_view TREE = R"(
    docs/a.txt 100
    docs/b.txt 250
    media/m.bin 650
)";

std::pair<std::int32_t, std::int32_t> centre(const Rect& r) {
    return {static_cast<std::int32_t>(r.left + r.width() / 2),
            static_cast<std::int32_t>(r.top + r.height() / 2)};
}

TEST(Tooltip, ATreemapCellShowsTheFullNameSizeShareAndPath) {
    Results r(TREE);
    const Layout layout = compute_layout(r.state, 1280, 800);
    const std::uint64_t docs = r.row_named("docs");
    for (const TreemapCell& c : treemap_cells(r.state, layout)) {
        if (c.row != docs) continue;
        const auto [x, y] = centre(c.rect);
        on_mouse_move(r.state, r.host, x, y);
    }
    // This also fails when no cell was found for docs, since the loop would then have moved
    // nothing.
    ASSERT_EQ(r.state.hover, HitTarget::treemap_cell(docs));
    const auto tip = hover_tooltip(r.state, layout);
    ASSERT_TRUE(tip);
    EXPECT_EQ(tip->lines,
              (std::vector<std::string>{"docs", "350 bytes \u00B7 35.0% of parent", "root/docs"}));
    EXPECT_FALSE(tip->name_width) << "a cell's tooltip is always shown";
    EXPECT_EQ(tip->x, r.state.mouse_x);

    on_mouse_leave(r.state, r.host);
    EXPECT_FALSE(hover_tooltip(r.state, layout));
}

TEST(Tooltip, RowsOfferTheirNameWithTheWidthTheyDrawItIn) {
    Results r(TREE);
    const Layout layout = compute_layout(r.state, 1280, 800);
    // The list starts with its largest row, so its first row is media.
    on_mouse_move(r.state, r.host, layout.list_rows.left + 100, layout.list_rows.top + 14);
    auto tip = hover_tooltip(r.state, layout);
    ASSERT_TRUE(tip);
    EXPECT_EQ(tip->clipped_name, "media");
    // The width is there for rows because a row may cut its name short; the tooltip carries the
    // room the name had.
    ASSERT_TRUE(tip->name_width);
    EXPECT_EQ(*tip->name_width, layout.column_name.width() - 8 - 26);

    on_mouse_move(r.state, r.host, layout.tree_rows.left + 100,
                  layout.tree_rows.top + 27 + 13);  // media's row
    tip = hover_tooltip(r.state, layout);
    ASSERT_TRUE(tip);
    EXPECT_EQ(tip->lines.back(), "root/media");
    EXPECT_EQ(tip->lines[1], "650 bytes \u00B7 65.0% of parent");
    // Row 1 is the second tree row, under the root, which is why the pointer was moved one row
    // height of 27 down.
    const TreeRowGeometry g = tree_row_geometry(96, layout.tree_rows, 1);
    EXPECT_EQ(*tip->name_width, g.size_left - 6 - g.name_left);
}

TEST(Tooltip, StaysInsideTheWindow) {
    const Rect client{0, 0, 800, 600};
    // The usual place is 12 to the right of the pointer and 20 below it. At y 580 the bottom would
    // be 580 + 20 + 60 = 660, past 600, so the tooltip goes above and ends 8 over the pointer, at
    // 572.
    EXPECT_EQ(tooltip_rect(100, 100, 200, 60, client, 96), (Rect{112, 120, 312, 180}));
    EXPECT_EQ(tooltip_rect(750, 100, 200, 60, client, 96), (Rect{600, 120, 800, 180}));  // pushed left
    EXPECT_EQ(tooltip_rect(100, 580, 200, 60, client, 96), (Rect{112, 512, 312, 572}));  // above the pointer
    EXPECT_EQ(tooltip_rect(5, 5, 2000, 900, client, 96), client);                        // larger: the window
}

}  // namespace
}  // namespace vesk::ui
