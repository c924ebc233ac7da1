#include "ui/welcome_entries.h"

#include <algorithm>

#include "ui/app_state.h"
#include "ui/layout.h"
#include "ui/remembered.h"
#include "ui/scale.h"
#include "ui/scan_lifecycle.h"

namespace vesk::ui {
namespace {

using i64 = std::int64_t;

struct Sizes {
    i64 heading, drive, recent, group_gap, top_gap, width;
};

Sizes sizes_at(std::uint32_t dpi, i64 client_width) {
    const auto s = [dpi](double v) { return i64{scale(v, dpi)}; };
    return {s(24), s(40), s(26), s(10), s(20), std::max<i64>(std::min(s(560), client_width - s(48)), s(120))};
}

i64 height_of(const Sizes& z, i64 drives, i64 recent) {
    i64 h = 0;
    if (drives > 0) h += z.heading + drives * z.drive;
    if (drives > 0 && recent > 0) h += z.group_gap;
    if (recent > 0) h += z.heading + recent * z.recent;
    return h;
}

std::int32_t clamp32(i64 v) {
    return static_cast<std::int32_t>(std::clamp<i64>(v, INT32_MIN, INT32_MAX));
}

void shift(Rect& r, i64 dy) {
    if (r == Rect{}) return;
    r.top = clamp32(r.top + dy);
    r.bottom = clamp32(r.bottom + dy);
}

bool openable(const AppState& state, const WelcomeEntryRect& e) {
    if (e.kind == WelcomeEntryKind::Drive) return e.index < state.remembered.drives.size();
    if (e.kind != WelcomeEntryKind::Recent) return false;
    const auto& recent = state.remembered.settings.recent;
    return e.index < recent.size() && !recent_folder_missing(state, recent[e.index].path);
}

}  // namespace

WelcomeEntryCounts welcome_entry_counts(const AppState& state) noexcept {
    return {static_cast<std::uint32_t>(std::min<std::size_t>(state.remembered.drives.size(), 26)),
            static_cast<std::uint32_t>(
                std::min<std::size_t>(state.remembered.settings.recent.size(), MAX_RECENT_FOLDERS))};
}

void place_welcome_entries(Layout& layout, const WelcomeEntryCounts& counts) {
    if (layout.mode != ViewMode::Idle || (counts.drives == 0 && counts.recent == 0)) return;
    const Sizes z = sizes_at(layout.dpi, layout.width);
    const i64 bottom = i64{layout.welcome_footer.top} - scale(6, layout.dpi);
    const i64 top = layout.welcome_icon.top;
    const i64 block = i64{layout.welcome_hint.bottom} - top;
    const i64 room = std::max<i64>(bottom - block - z.top_gap, 0);  // if the screen above began at 0

    i64 drives = counts.drives, recent = counts.recent;
    while (recent > 0 && height_of(z, drives, recent) > room) --recent;
    while (drives > 0 && height_of(z, drives, recent) > room) --drives;
    if (drives == 0 && recent == 0) return;

    // The screen above moves up only as far as the rows need, so where they fit nothing moves.
    const i64 overflow = i64{layout.welcome_hint.bottom} + z.top_gap + height_of(z, drives, recent) - bottom;
    const i64 dy = overflow > 0 ? -std::min(overflow, top) : 0;
    for (Rect* r : {&layout.welcome_icon, &layout.welcome_title, &layout.welcome_subtitle,
                    &layout.welcome_tagline, &layout.welcome_notice, &layout.welcome_hint})
        shift(*r, dy);
    for (ButtonRect& b : layout.welcome_buttons) shift(b.rect, dy);

    const i64 left = (i64{layout.width} - z.width) / 2, right = left + z.width;
    i64 y = i64{layout.welcome_hint.bottom} + z.top_gap;
    const auto put = [&](WelcomeEntryKind kind, std::uint32_t index, i64 h) {
        layout.welcome_entries.push_back(
            {Rect{clamp32(left), clamp32(y), clamp32(right), clamp32(y + h)}, kind, index});
        y += h;
    };
    if (drives > 0) {
        put(WelcomeEntryKind::DrivesHeading, 0, z.heading);
        for (i64 i = 0; i < drives; ++i) put(WelcomeEntryKind::Drive, static_cast<std::uint32_t>(i), z.drive);
        y += recent > 0 ? z.group_gap : 0;
    }
    if (recent > 0) {
        put(WelcomeEntryKind::RecentHeading, 0, z.heading);
        for (i64 i = 0; i < recent; ++i)
            put(WelcomeEntryKind::Recent, static_cast<std::uint32_t>(i), z.recent);
    }
}

std::optional<std::uint64_t> welcome_entry_at(const AppState& state, const Layout& layout, std::int64_t x,
                                              std::int64_t y) {
    for (std::size_t i = 0; i < layout.welcome_entries.size(); ++i) {
        const WelcomeEntryRect& e = layout.welcome_entries[i];
        if (e.rect.contains(x, y)) return openable(state, e) ? std::optional<std::uint64_t>(i) : std::nullopt;
    }
    return std::nullopt;
}

void open_welcome_entry(AppState& state, WindowHost& host, const Layout& layout, std::uint64_t position) {
    if (position >= layout.welcome_entries.size()) return;
    const WelcomeEntryRect e = layout.welcome_entries[position];
    if (!openable(state, e)) return;
    const PlatformPath path = e.kind == WelcomeEntryKind::Drive
                                  ? state.remembered.drives[e.index].root
                                  : state.remembered.settings.recent[e.index].path;
    start_scan(state, host, path);  // refuses, with its box, what is no longer an existing folder
}

std::optional<std::uint64_t> welcome_focus_position(const AppState& state, const Layout& layout) {
    const std::optional<WelcomeFocus>& focus = state.remembered.focus;
    if (!focus) return std::nullopt;
    for (std::size_t i = 0; i < layout.welcome_entries.size(); ++i) {
        const WelcomeEntryRect& e = layout.welcome_entries[i];
        if (e.kind == focus->kind && e.index == focus->index)
            return openable(state, e) ? std::optional<std::uint64_t>(i) : std::nullopt;
    }
    return std::nullopt;
}

bool move_welcome_focus(AppState& state, WindowHost& host, const Layout& layout, int step) {
    const auto& entries = layout.welcome_entries;
    const auto n = static_cast<std::int64_t>(entries.size());
    const std::optional<std::uint64_t> at = welcome_focus_position(state, layout);
    // From none, Down lands on the first row and Up on the last.
    std::int64_t i = at ? static_cast<std::int64_t>(*at) + step : step > 0 ? 0 : n - 1;
    for (; i >= 0 && i < n; i += step) {
        if (!openable(state, entries[static_cast<std::size_t>(i)])) continue;
        const WelcomeEntryRect& e = entries[static_cast<std::size_t>(i)];
        state.remembered.focus = WelcomeFocus{e.kind, e.index};
        host.invalidate();
        return true;
    }
    return at.has_value();  // at the end already: the key is taken, nothing moves
}

std::optional<std::uint64_t> welcome_entry_for_enter(const AppState& state, const Layout& layout) {
    if (const auto focused = welcome_focus_position(state, layout)) return focused;
    if (state.hover.kind == HitKind::WelcomeEntry && state.hover.index < layout.welcome_entries.size() &&
        openable(state, layout.welcome_entries[state.hover.index]))
        return state.hover.index;
    for (std::size_t i = 0; i < layout.welcome_entries.size(); ++i)
        if (layout.welcome_entries[i].kind == WelcomeEntryKind::Drive &&
            openable(state, layout.welcome_entries[i]))
            return i;
    return std::nullopt;
}

void open_welcome_entry_by_key(AppState& state, WindowHost& host, const Layout& layout) {
    if (const auto position = welcome_entry_for_enter(state, layout))
        open_welcome_entry(state, host, layout, *position);
}

}  // namespace vesk::ui
