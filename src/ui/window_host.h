#pragma once
// Everything the window's logic asks of the outside world, in a few roles: its boxes, the window
// itself, what a scan runs on, the shell's actions and the system's places. The Windows side implements
// them with Win32 calls; tests record the calls and answer them from fixtures.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/fast_scan.h"
#include "core/file_system.h"
#include "core/history/history_store.h"
#include "core/native_path.h"
#include "core/result.h"
#include "core/scan.h"
#include "ui/item_shell.h"
#include "ui/message_boxes.h"
#include "ui/remembered.h"

namespace vesk::ui {

enum class CursorKind : std::uint8_t { Arrow, Hand, SizeWE, SizeNS };

// The window itself: repainting, the scan poll timer, the cursor, and whether it still exists.
class WindowSurface {
public:
    virtual ~WindowSurface() = default;
    // True once the window has been destroyed. Every box, menu, picker and shell action pumps
    // messages, and a close may arrive meanwhile: after each of them the caller looks here and, when
    // the window is gone, stops without acting or showing anything more.
    virtual bool window_closed() = 0;
    // Repaint the whole client area (without erasing).
    virtual void invalidate() = 0;
    // The scan poll timer (id SCAN_TIMER_ID, every SCAN_POLL_MS); the system's description of the failure
    // when the timer cannot be set, since without it a scan's progress would never be polled.
    virtual Result<void> start_poll_timer() = 0;
    virtual void kill_poll_timer() = 0;
    virtual void set_cursor(CursorKind cursor) = 0;
    // Asks for one mouse-leave notification; false when the system refused.
    virtual bool track_mouse_leave() = 0;
    // While something is dragged: the mouse's messages keep coming when it leaves the window.
    virtual void capture_mouse() {}
    virtual void release_mouse() {}
};

// What a scan runs on: the file system, threads and the clock.
class ScanServices {
public:
    virtual ~ScanServices() = default;
    // Shared with the scan threads, which may outlive the window.
    virtual std::shared_ptr<const FileSystem> file_system() = 0;
    // A faster way to the tree of some folders (the volume's master file table on Windows), tried
    // before the listing, which scans whatever it can't; none by default. Shared like the file system.
    virtual std::shared_ptr<const FastScan> fast_scan() { return nullptr; }
    // Starts a detached thread with that name; the system's description of the failure when it cannot.
    virtual Result<void> start_thread(const std::string& name, std::function<void()> body) = 0;
    // Starts the scan's worker threads; the Windows side names them. The launcher must outlive every
    // scan, which outlives the window.
    virtual const ThreadLauncher& scan_thread_launcher() { return system_thread_launcher(); }
    virtual std::chrono::steady_clock::time_point now() = 0;
    // Logical processors as the system reports them (0 when it reports none).
    virtual std::uint32_t processor_count() = 0;
    // Where finished scans are remembered, shared with the thread that records them; null when
    // nowhere (then nothing is read or written and the window shows no changes).
    virtual std::shared_ptr<const HistoryStore> history_store() { return nullptr; }
    // The time now, UTC seconds since 1970: when a finished scan was made.
    virtual std::int64_t utc_now() { return 0; }
};

// An item of the folder list on its way to the Recycle Bin: its path, and the name of every folder
// below the scanned folder on the way to it as the listings gave them, the item's own name last.
struct RecycleItem {
    PlatformPath path;
    std::vector<std::string> names;
};

// What tells the object at a path from a namesake, whatever it is called: its volume and its number
// on that volume.
struct ItemIdentity {
    std::uint64_t volume = 0;
    std::uint64_t index = 0;
    friend bool operator==(const ItemIdentity&, const ItemIdentity&) = default;
};

// Why an item is not handed to the shell: the whole text of the error box, and whether nothing is at
// its path any more (the item is gone already).
struct RecycleRefusal {
    std::string message;
    bool item_gone = false;
};

// The shell's actions on items, and the window's own menu and picker.
class ShellActions {
public:
    virtual ~ShellActions() = default;
    // Opens File Explorer on the item with it selected; the error text when that fails.
    virtual Result<void> reveal_in_explorer(const PlatformPath& path) = 0;
    // The folder picker owned by the window, opened on `start` when given; nothing when the user cancels
    // or the picker cannot be shown.
    virtual std::optional<PlatformPath> pick_folder(std::string_view title,
                                                    const std::optional<PlatformPath>& start) = 0;
    // Whether the item can be handed to the shell as it is named, and then the identity of the object
    // at its path (a link is examined itself); otherwise why not.
    virtual Result<ItemIdentity, RecycleRefusal> identify_recycle_item(const RecycleItem& item) = 0;
    // The shell's part of moving an item to the Recycle Bin: the move, only while the object at its path
    // still is `confirmed`, and the check that this object is gone from there. Success when it is gone;
    // otherwise the whole text of the error box.
    virtual Result<void> move_item_to_recycle_bin(const RecycleItem& item, const ItemIdentity& confirmed) = 0;
    // Whether the object `identity` is still at the path (a link is examined itself). An object the
    // system will not let us look at counts as there.
    virtual bool item_exists(const PlatformPath& path, const ItemIdentity& identity) = 0;
    // The support web page in the default browser; whether it opened is not reported.
    virtual void open_support_page() = 0;
    // The list's context menu at the client point; the chosen item's id, 0 when dismissed or not shown.
    virtual std::uint32_t show_context_menu(std::int32_t x, std::int32_t y) = 0;
};

// Where things are on this system: the folders a scan can start from.
class SystemPlaces {
public:
    virtual ~SystemPlaces() = default;
    // Whether the path names an existing folder, links followed.
    virtual bool is_existing_folder(const PlatformPath& path) = 0;
    // An environment variable's value; nothing when it is not set (set but empty gives an empty path).
    virtual std::optional<PlatformPath> environment_variable(std::string_view name) = 0;
    // The user's profile folder as the shell knows it (FOLDERID_Profile).
    virtual std::optional<PlatformPath> known_profile_folder() = 0;
    // The root folder of the system drive, when it can be found.
    virtual std::optional<PlatformPath> system_drive_root() = 0;
};

// All of it, for the handlers that start commands; the functions below them take the roles they use.
class WindowHost : public MessageBoxes,
                   public WindowSurface,
                   public ScanServices,
                   public ShellActions,
                   public SystemPlaces,
                   public MachineServices,
                   public ItemShell {
public:
    // A host without a menu of its own shows the list's menu and answers with its ids.
    std::uint32_t show_item_menu(std::int32_t x, std::int32_t y, std::span<const ItemMenuEntry>) override {
        return show_context_menu(x, y);
    }
};

}  // namespace vesk::ui
