/*
 * Carries out on Windows what the window logic asks for, partly by direct Win32 calls on the main
 * window and partly by handing over to the shell, file-system and system helpers. The window
 * handle is the shared state: null at first, set by window_proc at WM_NCCREATE, and null again
 * after window_destroyed. Methods that call Win32 on the window check it first, while those that
 * hand over to the shell pass it on as it is, null included. Timer ticks and drive answers come
 * back as messages through window_proc.
 */
#include "platform_win/app/win_window_host.h"

#include <chrono>
#include <exception>
#include <system_error>

#include "platform_win/fs_rules/path_forms.h"
#include "platform_win/fs_win/fs_api.h"
#include "platform_win/shell/context_menu.h"
#include "platform_win/shell/drive_queries.h"
#include "platform_win/shell/folder_picker.h"
#include "platform_win/shell/item_actions.h"
#include "platform_win/shell/known_folders.h"
#include "platform_win/shell/recycle_bin.h"
#include "platform_win/shell/reveal.h"
#include "platform_win/shell/system_queries.h"
#include "platform_win/system/environment.h"
#include "platform_win/system/history_folder.h"
#include "platform_win/system/named_thread.h"
#include "platform_win/system/system_error_text.h"
#include "ui/commands.h"
#include "ui/scan_lifecycle.h"

namespace vesk::app {

using fs::system_fs_api;
using fs::to_extended_path;
using shell::MenuItem;
using sys::windows_error_text;
using ui::CursorKind;
using ui::MENU_RECYCLE;
using ui::MENU_RECYCLE_LABEL;
using ui::MENU_REVEAL;
using ui::MENU_REVEAL_LABEL;
using ui::SCAN_POLL_MS;
using ui::SCAN_TIMER_ID;

WinWindowHost::WinWindowHost(std::shared_ptr<const FileSystem> fs, std::shared_ptr<const FastScan> fast)
    : fs_(std::move(fs)), fast_(std::move(fast)), drives_(shell::make_drive_queries()) {
    // Without a history folder history_ stays null, and history_store() hands out that null
    // pointer.
    if (std::optional<PlatformPath> folder = sys::history_folder())
        history_ = std::make_shared<const HistoryStore>(std::move(*folder));
}

std::function<void()> WinWindowHost::place_facts_waker() {
    // A posted message to a window that has gone is dropped by the system: safe from any thread.
    HWND window = window_;
    // The handle is captured by value, so the waker does not touch this object and may outlive it.
    // It must be made after set_window: a null handle would post to the calling thread's own
    // queue, and the window would not hear of it.
    return [window] { (void)PostMessageW(window, WM_PLACE_FACTS, 0, 0); };
}

void WinWindowHost::set_window(HWND window) noexcept {
    window_ = window;
    boxes_.set_owner(window);
}

// Clears the handle and the owner of the boxes together, so a handler that is still running when
// the window goes finds window_ null and closed_ true.
void WinWindowHost::window_destroyed() noexcept {
    set_window(nullptr);
    closed_ = true;
}

void WinWindowHost::show_error(std::string_view caption, std::string_view text) {
    boxes_.show_error(caption, text);
}
bool WinWindowHost::confirm(std::string_view caption, std::string_view text) {
    return boxes_.confirm(caption, text);
}

void WinWindowHost::invalidate() {
    // Marks the whole client area and returns; the painting comes later with WM_PAINT, so several
    // calls in a row can end in one repaint. FALSE asks for no erasing.
    if (window_) (void)InvalidateRect(window_, nullptr, FALSE);  // a failure only skips a repaint
}

Result<void> WinWindowHost::start_poll_timer() {
    if (!window_) return {};  // no window, no progress screen left to keep up
    // Starting again under the same id replaces the running timer instead of adding a second one.
    // No callback is given, so the ticks arrive at window_proc as WM_TIMER.
    if (SetTimer(window_, SCAN_TIMER_ID, SCAN_POLL_MS, nullptr) == 0)
        return Error{windows_error_text(GetLastError())};
    return {};
}

void WinWindowHost::kill_poll_timer() {
    // A WM_TIMER already in the queue is not taken back, so one more poll may follow this call.
    if (window_) (void)KillTimer(window_, SCAN_TIMER_ID);  // fails harmlessly when none runs
}

bool WinWindowHost::is_existing_folder(const PlatformPath& path) {
    if (path.empty()) return false;
    return system_fs_api().is_directory(to_extended_path(path));
}

Result<void> WinWindowHost::start_thread(const std::string& name, std::function<void()> body) {
    return sys::start_detached_thread(name, std::move(body));  // the window never waits for its threads
}

// Whole seconds since 1970, the fraction dropped. This clock jumps when the system time is set, so
// durations are to be measured with now(), which is steady.
std::int64_t WinWindowHost::utc_now() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::uint32_t WinWindowHost::processor_count() {
    SYSTEM_INFO info{};
    // Counts the processors of the current processor group only, so the answer is at most 64 even
    // on larger machines.
    GetSystemInfo(&info);
    return info.dwNumberOfProcessors;
}

Result<void> WinWindowHost::reveal_in_explorer(const PlatformPath& path) {
    return shell::reveal_in_explorer(path);
}

std::optional<PlatformPath> WinWindowHost::pick_folder(std::string_view title,
                                                       const std::optional<PlatformPath>& start) {
    return shell::pick_folder(window_, title, start);
}

namespace {

ItemIdentity item_identity(const fs::FileIdentity& id) {
    return {id.volume_serial, id.file_index};
}
// The way back from item_identity. Only the low 32 bits of the volume are kept, so an identity
// with a larger volume value would not survive the round trip.
fs::FileIdentity file_identity(const ItemIdentity& id) {
    return {static_cast<std::uint32_t>(id.volume), id.index};
}

}  // namespace

Result<ItemIdentity, RecycleRefusal> WinWindowHost::identify_recycle_item(const RecycleItem& item) {
    Result<fs::FileIdentity, RecycleRefusal> found = shell::identify_recycle_item(item);
    // A refusal is passed on unchanged; only a found identity needs turning into the ui type.
    if (!found) return std::move(found).error();
    return item_identity(found.value());
}

Result<void> WinWindowHost::move_item_to_recycle_bin(const RecycleItem& item, const ItemIdentity& confirmed) {
    return shell::move_to_recycle_bin(window_, item, file_identity(confirmed));
}

void WinWindowHost::open_support_page() {
    shell::open_support_page(window_);
}

std::optional<PlatformPath> WinWindowHost::known_profile_folder() {
    return shell::known_profile_folder();
}

std::uint32_t WinWindowHost::show_context_menu(std::int32_t x, std::int32_t y) {
    static constexpr MenuItem items[] = {{MENU_REVEAL, MENU_REVEAL_LABEL},
                                         {MENU_RECYCLE, MENU_RECYCLE_LABEL}};
    return shell::show_context_menu(window_, x, y, items);
}

std::uint32_t WinWindowHost::show_item_menu(std::int32_t x, std::int32_t y,
                                            std::span<const ui::ItemMenuEntry> entries) {
    return shell::show_item_menu(window_, x, y, entries);
}

Result<void> WinWindowHost::open_item(const RecycleItem& item) {
    return shell::open_with_default_program(window_, item);
}

Result<void> WinWindowHost::copy_to_clipboard(const PlatformPath& text) {
    return shell::copy_to_clipboard(window_, text);
}

Result<void> WinWindowHost::show_item_properties(const RecycleItem& item) {
    return shell::show_item_properties(window_, item);
}

bool WinWindowHost::item_exists(const PlatformPath& path, const ItemIdentity& identity) {
    return shell::item_exists(path, file_identity(identity));
}

std::optional<PlatformPath> WinWindowHost::environment_variable(std::string_view name) {
    // The converted name is a temporary that lives until the call has returned, which is as long
    // as the pointer from c_str() is needed.
    return sys::environment_variable(utf8_to_utf16<wchar_t>(name).c_str());
}

std::optional<PlatformPath> WinWindowHost::system_drive_root() {
    return shell::system_drive_root();
}

void WinWindowHost::set_cursor(CursorKind cursor) {
    // The sizing cursors are the system's shared ones: loaded when first wanted, never destroyed.
    if (cursor == CursorKind::SizeWE || cursor == CursorKind::SizeNS) {
        // If the system cursor can't be loaded, control falls through to the last line, where a
        // sizing kind gets the arrow.
        if (HCURSOR c = LoadCursorW(nullptr, cursor == CursorKind::SizeWE ? IDC_SIZEWE : IDC_SIZENS)) {
            SetCursor(c);
            return;
        }
    }
    // A null handle is not passed on, because SetCursor(nullptr) would take the cursor off the
    // screen; the current one stays instead.
    if (HCURSOR c = cursor == CursorKind::Hand ? hand_ : arrow_) SetCursor(c);
}

bool WinWindowHost::track_mouse_leave() {
    if (!window_) return false;
    // The request is good for one WM_MOUSELEAVE and has to be made again after it. The last field
    // is the hover time, which TME_LEAVE does not use.
    TRACKMOUSEEVENT tme{sizeof tme, TME_LEAVE, window_, 0};
    return TrackMouseEvent(&tme) != FALSE;
}

void WinWindowHost::capture_mouse() {
    if (window_) SetCapture(window_);
}

void WinWindowHost::release_mouse() {
    // ReleaseCapture would end the capture of whichever window of this thread holds it, hence the
    // comparison. It also sends WM_CAPTURECHANGED, so window_proc is entered again before this
    // returns.
    if (window_ && GetCapture() == window_) ReleaseCapture();
}

}  // namespace vesk::app
