// The window layout at any client size and DPI, in each view: every region inside the client, the
// buttons of a view apart from each other, the list's columns in order, and the hit test at a button's
// centre naming that button exactly when it is enabled.

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "core/scan_tree.h"
#include "fuzz_check.h"
#include "ui/app_state.h"
#include "ui/hit_test.h"
#include "ui/layout.h"
#include "ui/window_events.h"

namespace {

using vesk::Rect;
using vesk::fuzz::FuzzInput;
using vesk::ui::ButtonRect;
using vesk::ui::Layout;

// Lets a CHECK message stream a Rect directly, so a failure shows its edges as
// (left,top)-(right,bottom).
std::ostream& operator<<(std::ostream& os, const Rect& r) {
    return os << "(" << r.left << "," << r.top << ")-(" << r.right << "," << r.bottom << ")";
}

// Right and bottom edges are exclusive, so rectangles that only touch do not overlap: for spans 0
// to 10 and 10 to 20, 10 < 10 fails. A zero-width rectangle lying inside another does count as
// overlapping, which is why the caller skips empty ones first.
bool overlap(const Rect& a, const Rect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Pairs a rectangle with the name to print for it. The rectangle is held by reference, so the
// Layout it comes from must outlive the Named.
struct Named {
    const char* name;
    const Rect& rect;
};

}  // namespace

// Each input describes one state and one client size. The fields are read in a fixed order, so
// adding, removing or moving a read changes what saved inputs mean. Input that runs out reads as
// zeros: an empty one gives DPI 48 and a client of 0 x 0. A broken rule ends in abort through
// CHECK.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput in(data, size);
    const std::uint8_t dpi_kind = in.u8();
    // Selector bytes below 200 keep the DPI between 48 and 747; the others let through any 32-bit
    // value, zero included.
    const std::uint32_t dpi = dpi_kind < 200 ? 48 + in.u16() % 700 : in.u32();
    const std::uint8_t size_kind = in.u8();
    // One selector serves both dimensions: either width is 0 to 3999 and height 0 to 2999, or both
    // are any signed 64-bit value, negative ones included.
    const std::int64_t width = size_kind < 200 ? in.u16() % 4000 : static_cast<std::int64_t>(in.u64());
    const std::int64_t height = size_kind < 200 ? in.u16() % 3000 : static_cast<std::int64_t>(in.u64());

    vesk::ui::AppState state = vesk::ui::make_app_state(
        dpi, in.boolean(), in.boolean() ? std::optional<std::string>("Local Disk (C:)") : std::nullopt);
    // Drawn without regard to whether a tree exists, so modes and trees combine freely. The
    // layout's mode is therefore compared with effective_mode(state) below, not with this field.
    state.mode = static_cast<vesk::ui::ViewMode>(in.below(3));
    if (in.boolean()) {
        vesk::ScanTree tree;
        tree.nodes.resize(1);
        state.tree = tree;
        if (in.boolean()) state.scanned_root = vesk::PlatformPath("root");
        if (in.boolean()) state.list_selection = 0;
    }
    if (in.boolean()) state.notice = vesk::ui::plain_notice("The folder could not be read.");
    // The short circuit reads a byte only while scanning; in the other modes the next read gets
    // that byte instead.
    state.stop_requested = state.mode == vesk::ui::ViewMode::Scanning && in.boolean();

    // Takes the raw width and height, since bringing them into range is part of what is checked
    // next.
    const Layout layout = vesk::ui::compute_layout(state, width, height);
    const std::string what = "client " + std::to_string(width) + " x " + std::to_string(height) + " at dpi " +
                             std::to_string(dpi) + ", mode " + std::to_string(int(state.mode)) +
                             (state.tree ? ", tree" : "") + (state.notice ? ", notice" : "") +
                             (state.system_drive_label ? ", drive label" : "");
    CHECK(layout.mode == vesk::ui::effective_mode(state), what << ": layout mode " << int(layout.mode));
    // The layout must report the client clamped to 1 to INT32_MAX: a width of -5 or 0 becomes 1,
    // and one of 2^40 becomes INT32_MAX.
    const std::int64_t w = std::clamp<std::int64_t>(width, 1, INT32_MAX),
                       h = std::clamp<std::int64_t>(height, 1, INT32_MAX);
    CHECK(layout.width == w && layout.height == h && layout.dpi >= 48,
          what << ": layout of " << layout.width << " x " << layout.height << " at " << layout.dpi);

    // All of these are checked in every mode, and an empty rectangle passes. A rectangle newly
    // added to Layout is checked only once it is listed here.
    const Named regions[] = {
        {"status", layout.status},
        {"support", layout.support},
        {"header", layout.header},
        {"header_separator", layout.header_separator},
        {"welcome_icon", layout.welcome_icon},
        {"welcome_title", layout.welcome_title},
        {"welcome_subtitle", layout.welcome_subtitle},
        {"welcome_tagline", layout.welcome_tagline},
        {"welcome_notice", layout.welcome_notice},
        {"welcome_hint", layout.welcome_hint},
        {"welcome_footer", layout.welcome_footer},
        {"scan_icon", layout.scan_icon},
        {"scan_title", layout.scan_title},
        {"scan_path", layout.scan_path},
        {"scan_counts", layout.scan_counts},
        {"scan_detail", layout.scan_detail},
        {"scan_progress", layout.scan_progress},
        {"scan_stop", layout.scan_stop},
        {"tree_card", layout.tree_card},
        {"tree_rows", layout.tree_rows},
        {"list_card", layout.list_card},
        {"list_header", layout.list_header},
        {"list_rows", layout.list_rows},
        {"column_name", layout.column_name},
        {"column_size", layout.column_size},
        {"column_percent", layout.column_percent},
        {"column_items", layout.column_items},
        {"treemap_card", layout.treemap_card},
        {"treemap_header", layout.treemap_header},
        {"treemap_area", layout.treemap_area},
    };
    // Below the smallest size the window can be dragged to, parts may be cut off by the client's edge.
    const vesk::ui::MinimumSize minimum = vesk::ui::minimum_window_size(state);
    // A minimum that saturates (DPIs in the millions) is no size the window can have.
    const bool roomy = layout.width >= minimum.width && layout.height >= minimum.height &&
                       minimum.width < INT32_MAX && minimum.height < INT32_MAX;
    // An edge may lie on the client's border: in a client 800 wide, a right edge of 800 passes and
    // 801 fails.
    const auto inside = [&](const Rect& r) {
        return !roomy || r.empty() ||
               (0 <= r.left && r.right <= layout.width && 0 <= r.top && r.bottom <= layout.height);
    };
    for (const Named& r : regions)
        CHECK(inside(r.rect), what << ": " << r.name << " " << r.rect << " leaves the client");

    // The buttons of the view, the support button among them.
    std::vector<ButtonRect> buttons = layout.mode == vesk::ui::ViewMode::Results ? layout.header_buttons
                                      : layout.mode == vesk::ui::ViewMode::Idle  ? layout.welcome_buttons
                                                                                 : std::vector<ButtonRect>{};
    if (layout.mode == vesk::ui::ViewMode::Scanning)
        buttons.push_back({layout.scan_stop, vesk::ui::ButtonId::Stop});
    buttons.push_back({layout.support, vesk::ui::ButtonId::Support});
    // Each button is compared with all the others, not just the later ones, so both buttons of an
    // overlapping pair get the flag and both skip the hit test.
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const ButtonRect& b = buttons[i];
        CHECK(inside(b.rect), what << ": button " << int(b.id) << " " << b.rect << " leaves the client");
        // Below the smallest window size the header buttons run into the support button: a known fault.
        bool overlapping = false;
        for (std::size_t j = 0; j < buttons.size(); ++j) {
            if (j == i || b.rect.empty() || buttons[j].rect.empty() || !overlap(b.rect, buttons[j].rect))
                continue;
            // Set before the checks because a cramped client can get past them: CHECK_KNOWN does
            // nothing unless known faults are switched on.
            overlapping = true;
            if (roomy)
                CHECK(false, what << ": buttons " << int(buttons[j].id) << " " << buttons[j].rect << " and "
                                  << int(b.id) << " " << b.rect << " overlap");
            else
                CHECK_KNOWN(false, what << ": buttons " << int(buttons[j].id) << " " << buttons[j].rect
                                        << " and " << int(b.id) << " " << b.rect << " overlap");
        }
        // An empty button has no point to hit, and the centre of an overlapping one may belong to
        // its neighbour.
        if (b.rect.empty() || overlapping) continue;
        // Widened before adding, as two large 32-bit edges can overflow: 2,000,000,000 and
        // 2,000,000,100 add up to 4,000,000,100, whose half is 2,000,000,050. Rounding down keeps
        // the centre inside even a button one unit wide: 10 and 11 give 10.
        const std::int64_t x = (std::int64_t{b.rect.left} + b.rect.right) / 2;
        const std::int64_t y = (std::int64_t{b.rect.top} + b.rect.bottom) / 2;
        const vesk::ui::HitTarget got = vesk::ui::hit_test(state, layout, x, y);
        const bool enabled = vesk::ui::button_enabled(state, b.id);
        // For a disabled button any other answer is accepted; only naming the button itself fails.
        if (enabled)
            CHECK(got == vesk::ui::HitTarget::button(b.id),
                  what << ": hit_test at the centre of enabled button " << int(b.id) << " " << b.rect
                       << " gave kind " << int(got.kind) << " id " << int(got.id));
        else
            CHECK(!(got == vesk::ui::HitTarget::button(b.id)),
                  what << ": hit_test names disabled button " << int(b.id));
    }

    // The list's columns, left to right without overlap.
    if (layout.mode == vesk::ui::ViewMode::Results) {
        const Rect* columns[] = {&layout.column_name, &layout.column_size, &layout.column_percent,
                                 &layout.column_items};
        // Only neighbours are compared. Columns may touch, and a pair with an empty column passes.
        for (int i = 1; i < 4; ++i)
            CHECK(columns[i]->empty() || columns[i - 1]->empty() || columns[i - 1]->right <= columns[i]->left,
                  what << ": column " << i - 1 << " " << *columns[i - 1] << " runs into column " << i << " "
                       << *columns[i]);
    }

    // The pane is drawn apart from the layout, in every mode. Its left edge is any 32-bit value
    // and its width 0 to 99,999, so the right edge is added in 64 bits and capped: 2,147,483,600
    // plus 1,000 becomes 2,147,483,647.
    const auto rows_left = static_cast<std::int32_t>(in.u32());
    const auto rows_width = static_cast<std::int32_t>(in.u32() % 100'000);
    // Any pane, however placed and however narrow.
    const Rect rows{
        rows_left, 0,
        static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{rows_left} + rows_width, INT32_MAX)),
        400};
    // Gets the DPI as drawn, not the layout's, so values below 48 arrive here too. The expander
    // must keep a positive width, with the triangle's x at or after its left edge and before its
    // right.
    const vesk::ui::TreeRowGeometry g = vesk::ui::tree_row_geometry(dpi, rows, in.sized_u64());
    CHECK(g.expander_left < g.expander_right && g.expander_left <= g.triangle_x &&
              g.triangle_x < g.expander_right,
          "tree_row_geometry: expander [" << g.expander_left << ", " << g.expander_right << "), triangle at "
                                          << g.triangle_x);
    return 0;
}
