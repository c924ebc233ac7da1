#pragma once
// The rows of the welcome screen below its buttons: the ready drives, then the folders scanned last.
// Their places are laid out with the rest of the screen (which moves up to make room for them), so
// what is drawn and what is clicked come from one computation.

#include <cstdint>
#include <optional>
#include <vector>

#include "core/geometry.h"

namespace vesk::ui {

struct AppState;
struct Layout;
class WindowHost;

enum class WelcomeEntryKind : std::uint8_t { DrivesHeading, Drive, RecentHeading, Recent };

struct WelcomeEntryRect {
    Rect rect;
    WelcomeEntryKind kind = WelcomeEntryKind::Drive;
    std::uint32_t index = 0;  // into the drives or the recent folders
    friend bool operator==(const WelcomeEntryRect&, const WelcomeEntryRect&) = default;
};

// The row the keyboard is on, by what it shows: positions move as the drives' answers come in.
struct WelcomeFocus {
    WelcomeEntryKind kind = WelcomeEntryKind::Drive;
    std::uint32_t index = 0;
    friend bool operator==(const WelcomeFocus&, const WelcomeFocus&) = default;
};

struct WelcomeEntryCounts {
    std::uint32_t drives = 0;
    std::uint32_t recent = 0;
    friend bool operator==(const WelcomeEntryCounts&, const WelcomeEntryCounts&) = default;
};

WelcomeEntryCounts welcome_entry_counts(const AppState& state) noexcept;

// Lays the rows out under the welcome hint, moving the screen above them up as far as it can to make
// room. Recent folders that still don't fit are left out from the oldest, then drives from the last.
// Does nothing outside the Idle view or without rows.
void place_welcome_entries(Layout& layout, const WelcomeEntryCounts& counts);

// The position in `layout.welcome_entries` of the drive or recent row at the point, when it can be
// opened (a missing recent folder can't).
std::optional<std::uint64_t> welcome_entry_at(const AppState& state, const Layout& layout, std::int64_t x,
                                              std::int64_t y);

// Scans the drive or recent folder of the row at `position`; nothing for another row.
void open_welcome_entry(AppState& state, WindowHost& host, const Layout& layout, std::uint64_t position);

// The position of the row the keyboard is on, when it is laid out and can be opened.
std::optional<std::uint64_t> welcome_focus_position(const AppState& state, const Layout& layout);

// Up (step -1) or Down (+1): the keyboard moves to the previous or next row that can be opened, from
// the first drive when it was on none. False when there is no such row.
bool move_welcome_focus(AppState& state, WindowHost& host, const Layout& layout, int step);

// The row Enter opens on the welcome screen: the keyboard's row, else the hovered one, else the first
// drive.
std::optional<std::uint64_t> welcome_entry_for_enter(const AppState& state, const Layout& layout);
void open_welcome_entry_by_key(AppState& state, WindowHost& host, const Layout& layout);

}  // namespace vesk::ui
