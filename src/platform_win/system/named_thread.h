#pragma once
// The one way threads are started on Windows: a std::thread, named for a debugger's thread list, its
// failure told in the system's words. The scan's workers are joined as std::threads; the window's
// threads (the scan's own, the history's) run detached.

#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "core/result.h"
#include "core/scan.h"

namespace vesk::sys {

// Names the calling thread where the system supports it (Windows 10 1607 and later).
void name_current_thread(const std::string& name) noexcept;

// Starts `body` on a new thread named `name`. The thread, or the system's description of why none
// started.
Result<std::thread> start_named_thread(const std::string& name, std::function<void()> body);

// The same for a thread nobody waits for: it runs on alone, and nothing `body` throws leaves it.
Result<void> start_detached_thread(const std::string& name, std::function<void()> body);

// Starts scan worker threads through start_named_thread.
class WinThreadLauncher : public ThreadLauncher {
public:
    std::optional<std::thread> start(const std::string& name, std::function<void()> body) const override;
};

// The launcher of every scan's workers. It outlives the window: a scan keeps running after the window
// that started it is gone, until it notices its cancel flag.
const ThreadLauncher& win_thread_launcher();

}  // namespace vesk::sys
