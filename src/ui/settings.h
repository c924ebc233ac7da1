#pragma once
// What the window remembers between runs, and its text form: a small INI file of `[section]` headers
// and `key=value` lines. The text is untrusted input (another program, a full disk or a later version
// of Vesk may have written it): parsing never fails loudly, it gives the defaults instead, and a value
// out of range counts as damage, so a half-written file can't put the window off every screen.
//
// The file ends with an `[end]` line: a file cut short anywhere lacks it and is ignored whole. Keys a
// section does not know are skipped, so a later minor addition reads back in this version; a
// `version` above SETTINGS_VERSION is a format this version can't read, and is ignored.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/native_path.h"
#include "ui/hit_target.h"
#include "ui/pane_sizes.h"

namespace vesk::ui {

inline constexpr std::uint32_t SETTINGS_VERSION = 1;
inline constexpr std::size_t MAX_RECENT_FOLDERS = 8;
// Longer files are not read: no settings file of this program comes near it.
inline constexpr std::size_t MAX_SETTINGS_BYTES = 1 << 20;

// The window's restored rectangle (outer, screen pixels) and whether it was maximised.
struct SavedPlacement {
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
    bool maximized = false;
    friend bool operator==(const SavedPlacement&, const SavedPlacement&) = default;
};

struct RecentFolder {
    PlatformPath path;
    std::int64_t scanned_at = 0;  // UTC seconds since 1970
    friend bool operator==(const RecentFolder&, const RecentFolder&) = default;
};

struct Settings {
    std::optional<SavedPlacement> placement;
    ListColumn sort_column = ListColumn::Size;
    bool sort_descending = true;
    PaneSizes panes;                   // what the panes and the list's columns were dragged to
    std::vector<RecentFolder> recent;  // most recent first, at most MAX_RECENT_FOLDERS, no duplicates
    friend bool operator==(const Settings&, const Settings&) = default;
};

// The settings a file holds; none when it is damaged, truncated, too long or of a later version.
std::optional<Settings> parse_settings(std::string_view text);

// The text that parse_settings reads back as `settings` (recent folders past the limit are left out).
std::string settings_text(const Settings& settings);

// The list with `path` scanned at `when` put first: an earlier entry of the same path (compared as
// written, but letter case ignored for ASCII, as Windows does) is dropped, and the list is kept to
// MAX_RECENT_FOLDERS.
void remember_folder(std::vector<RecentFolder>& recent, const PlatformPath& path, std::int64_t when);

// A path as one line of the file: UTF-8, with "\\" for a backslash and "\u" + 4 hex digits (UTF-16)
// or "\x" + 2 (bytes) for what UTF-8 text can't carry or a line must not hold. The reverse gives none
// for text that no write makes.
std::string escape_settings_path(PlatformPathView path);
std::optional<PlatformPath> unescape_settings_path(std::string_view text);

}  // namespace vesk::ui
