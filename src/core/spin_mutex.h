#pragma once
// A mutex that tries for a short while before it sleeps. The scan's workers hold their shared lock
// for about a microsecond at a time, thousands of times a second each: put to sleep at once, a
// waiting worker pays a system call and a wake-up that take longer than the wait would have.

#include <mutex>

namespace vesk {

class SpinMutex {
public:
    void lock() {
        for (int i = 0; i < SPINS; ++i) {
            if (mutex_.try_lock()) return;
            pause();
        }
        mutex_.lock();
    }
    bool try_lock() { return mutex_.try_lock(); }
    void unlock() { mutex_.unlock(); }

private:
    // About ten microseconds of trying, where a pause is the processor's spin-wait hint.
    static constexpr int SPINS = 200;
    static void pause() noexcept {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    }
    std::mutex mutex_;
};

}  // namespace vesk
