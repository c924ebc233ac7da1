#pragma once
// What the window keeps between runs and what it learns of this machine's drives: the settings file's
// contents, the drives of the welcome screen, whether each recent folder still exists, and the free
// space of the scanned folder's volume. The queries run on one worker thread and post their answers
// back; the window takes them when it is woken, so it never waits on a slow drive.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/channel.h"
#include "core/result.h"
#include "ui/drives.h"
#include "ui/settings.h"
#include "ui/welcome_entries.h"

namespace vesk::ui {

struct AppState;
class WindowHost;

// Where the settings text lives (a file under the user's local application data on Windows).
class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    // The stored text; none when there is none or it can't be read.
    virtual std::optional<std::string> read() = 0;
    // Replaces the stored text at once (never a half-written file); the reason when it can't.
    virtual Result<void> write(const std::string& text) = 0;
};

// The machine's side of the welcome screen and the settings. Without them (the defaults) there are no
// drives and nothing is kept.
class MachineServices {
public:
    virtual ~MachineServices() = default;
    // Shared with the worker thread, which may outlive the window.
    virtual std::shared_ptr<const DriveQueries> drive_queries() { return nullptr; }
    // Called by the worker after each answer it sends; wakes the window thread (which then calls
    // take_place_facts). Must be safe to call from any thread, also after the window has gone.
    virtual std::function<void()> place_facts_waker() { return {}; }
    virtual SettingsStore* settings_store() { return nullptr; }
};

// One answer of the worker.
struct PlaceFact {
    enum class Kind : std::uint8_t { Drive, RecentFolder, ScannedVolume } kind = Kind::Drive;
    PlatformPath path;
    std::optional<DriveInfo> drive;  // Drive: the ready drive; ScannedVolume: its space
    bool exists = false;             // RecentFolder
};

struct Remembered {
    Settings settings;                                // as read at start and changed since
    std::vector<DriveInfo> drives;                    // ready drives in letter order, as their answers came
    std::vector<PlatformPath> missing;                // recent folders found not to exist
    std::optional<DriveInfo> scanned_space;           // of the volume of `scanned_root`, once known
    std::optional<Receiver<PlaceFact>> facts;         // of the welcome screen's places
    std::optional<Receiver<PlaceFact>> volume_facts;  // of the scanned folder's volume
    bool write_failure_shown = false;
    std::optional<WelcomeFocus> focus;  // the welcome screen's row the keyboard is on
};

// The settings that `text` holds (none: defaults), applied to a fresh state: the sort and the recent
// folders. The placement is the window's to apply.
void apply_settings(AppState& state, const std::optional<std::string>& text);

// Writes the settings with the state's sort and recent folders. A failure is said once per run in
// an error box; the window goes on with what it has.
void save_settings(AppState& state, WindowHost& host);

// Starts the worker that asks about every drive and every recent folder.
void query_welcome_places(AppState& state, WindowHost& host);

// Starts the worker that asks for the free space of the scanned folder's volume.
void query_scanned_volume(AppState& state, WindowHost& host);

// Takes every answer that has come; repaints when there was one.
void take_place_facts(AppState& state, WindowHost& host);

// After a finished scan: the folder goes first in the recent list, which is saved, and its volume's
// free space is asked for.
void remember_scanned_folder(AppState& state, WindowHost& host);

// Whether a recent folder was found missing (shown disabled).
bool recent_folder_missing(const AppState& state, const PlatformPath& path);

// The date of a recent scan as the welcome screen shows it: "12 Jul 2026" in local time.
std::string recent_date_text(std::int64_t utc_seconds);

}  // namespace vesk::ui
