#pragma once
// The window logic's outside world on Windows: the main window's repaint and timer, message boxes,
// the file system, named threads and the shell.

#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "core/result.h"
#include "platform_win/app/settings_file.h"
#include "platform_win/shell/message_boxes.h"
#include "platform_win/system/named_thread.h"
#include "platform_win/win_handle.h"
#include "ui/window_host.h"

namespace vesk::app {

using shell::WinMessageBoxes;
using ui::CursorKind;
using ui::ItemIdentity;
using ui::RecycleItem;
using ui::RecycleRefusal;

class WinWindowHost : public ui::WindowHost {
public:
    // `fast`, when given, is tried before the listing of every scan (the MFT scan).
    explicit WinWindowHost(std::shared_ptr<const FileSystem> fs,
                           std::shared_ptr<const FastScan> fast = nullptr);

    // The main window, once it exists; boxes shown before have no owner.
    void set_window(HWND window) noexcept;
    HWND window() const noexcept { return window_; }
    // The window has been destroyed: from now on window_closed is true and nothing reaches it.
    void window_destroyed() noexcept;

    bool window_closed() override { return closed_; }
    void show_error(std::string_view caption, std::string_view text) override;
    bool confirm(std::string_view caption, std::string_view text) override;
    void invalidate() override;
    Result<void> start_poll_timer() override;
    void kill_poll_timer() override;
    bool is_existing_folder(const PlatformPath& path) override;
    std::shared_ptr<const FileSystem> file_system() override { return fs_; }
    std::shared_ptr<const FastScan> fast_scan() override { return fast_; }
    Result<void> start_thread(const std::string& name, std::function<void()> body) override;
    const ThreadLauncher& scan_thread_launcher() override { return sys::win_thread_launcher(); }
    std::chrono::steady_clock::time_point now() override { return std::chrono::steady_clock::now(); }
    std::uint32_t processor_count() override;
    std::shared_ptr<const HistoryStore> history_store() override { return history_; }
    std::int64_t utc_now() override;
    Result<void> reveal_in_explorer(const PlatformPath& path) override;
    std::optional<PlatformPath> pick_folder(std::string_view title,
                                            const std::optional<PlatformPath>& start) override;
    Result<ItemIdentity, RecycleRefusal> identify_recycle_item(const RecycleItem& item) override;
    Result<void> move_item_to_recycle_bin(const RecycleItem& item, const ItemIdentity& confirmed) override;
    bool item_exists(const PlatformPath& path, const ItemIdentity& identity) override;
    void open_support_page() override;
    std::optional<PlatformPath> environment_variable(std::string_view name) override;
    std::optional<PlatformPath> known_profile_folder() override;
    std::optional<PlatformPath> system_drive_root() override;
    std::uint32_t show_context_menu(std::int32_t x, std::int32_t y) override;
    void set_cursor(CursorKind cursor) override;
    bool track_mouse_leave() override;
    void capture_mouse() override;
    void release_mouse() override;
    std::shared_ptr<const ui::DriveQueries> drive_queries() override { return drives_; }
    std::function<void()> place_facts_waker() override;
    ui::SettingsStore* settings_store() override { return &settings_; }
    std::uint32_t show_item_menu(std::int32_t x, std::int32_t y,
                                 std::span<const ui::ItemMenuEntry> entries) override;
    Result<void> open_item(const RecycleItem& item) override;
    Result<void> copy_to_clipboard(const PlatformPath& text) override;
    Result<void> show_item_properties(const RecycleItem& item) override;

    // The cursors set_cursor switches between.
    void set_cursors(HCURSOR arrow, HCURSOR hand) noexcept { arrow_ = arrow, hand_ = hand; }

private:
    HWND window_ = nullptr;
    bool closed_ = false;
    HCURSOR arrow_ = nullptr;
    HCURSOR hand_ = nullptr;
    WinMessageBoxes boxes_;
    std::shared_ptr<const FileSystem> fs_;
    std::shared_ptr<const HistoryStore> history_;  // under %LOCALAPPDATA%; none without that variable
    std::shared_ptr<const FastScan> fast_;
    std::shared_ptr<const ui::DriveQueries> drives_;
    SettingsFile settings_{default_settings_folder()};
};

// Posted by the drive worker after each answer; the window then takes them.
inline constexpr UINT WM_PLACE_FACTS = WM_APP + 2;

}  // namespace vesk::app
