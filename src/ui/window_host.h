#pragma once
// Everything the window's logic asks of the outside world besides its modal boxes: repainting, the scan
// poll timer, the file system, threads, the clock and the shell. The Windows side implements it with
// Win32 calls; tests record the calls and answer them from fixtures.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/file_system.h"
#include "core/platform_path.h"
#include "core/scan.h"
#include "ui/shell.h"

namespace vesk {

class WindowHost : public Shell {
public:
    // Repaint the whole client area (without erasing).
    virtual void invalidate() = 0;
    // The scan poll timer (id SCAN_TIMER_ID, every SCAN_POLL_MS).
    virtual void start_poll_timer() = 0;
    virtual void kill_poll_timer() = 0;

    // Whether the path names an existing folder, links followed.
    virtual bool is_existing_folder(const PlatformPath& path) = 0;
    // Shared with the scan threads, which may outlive the window.
    virtual std::shared_ptr<const FileSystem> file_system() = 0;

    // Starts a detached thread with that name; the system's description of the failure when it cannot.
    virtual std::optional<std::string> start_thread(const std::string& name, std::function<void()> body) = 0;
    // Starts the scan's worker threads; the Windows side names them.
    virtual const ThreadLauncher& scan_thread_launcher() { return system_thread_launcher(); }
    virtual std::chrono::steady_clock::time_point now() = 0;
    // Logical processors as the system reports them (0 when it reports none).
    virtual std::uint32_t processor_count() = 0;

    // Opens File Explorer on the item with it selected; the error text when that fails.
    virtual std::optional<std::string> reveal_in_explorer(const PlatformPath& path) = 0;
};

}  // namespace vesk
