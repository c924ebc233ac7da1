#pragma once
// When a window's record may be freed. A modal box, a menu or the shell's own progress pumps messages,
// so a close can destroy the window while a handler further down the stack is still running; that
// handler reads its record when the box returns. The record therefore goes only when the window is
// gone and the outermost handler has returned.

#include <cstdint>

namespace vesk::ui {

class WindowLifetime {
public:
    // A message handler of the window starts.
    void enter() noexcept { ++depth_; }
    // It returns; true when the record is to be freed now.
    [[nodiscard]] bool leave() noexcept {
        if (depth_ > 0) --depth_;
        return closed_ && depth_ == 0;
    }
    // The window has been destroyed; true when no handler is running, so the record is to be freed now.
    [[nodiscard]] bool close() noexcept {
        closed_ = true;
        return depth_ == 0;
    }
    bool closed() const noexcept { return closed_; }

private:
    std::uint32_t depth_ = 0;
    bool closed_ = false;
};

}  // namespace vesk::ui
