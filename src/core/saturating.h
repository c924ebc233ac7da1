#pragma once
// Counts and byte sizes saturate instead of wrapping; subtractions stop at 0.

#include <atomic>
#include <cstdint>
#include <limits>

namespace vesk {

inline constexpr std::uint64_t U64_MAX = std::numeric_limits<std::uint64_t>::max();

constexpr std::uint64_t sat_add(std::uint64_t a, std::uint64_t b) noexcept {
    return a > U64_MAX - b ? U64_MAX : a + b;
}
constexpr std::uint64_t sat_sub(std::uint64_t a, std::uint64_t b) noexcept {
    return a > b ? a - b : 0;
}

// Adds to a shared counter, storing the saturating sum.
inline void atomic_sat_add(std::atomic<std::uint64_t>& counter, std::uint64_t n) noexcept {
    std::uint64_t old = counter.load(std::memory_order_relaxed);
    while (!counter.compare_exchange_weak(old, sat_add(old, n), std::memory_order_relaxed)) {
    }
}

}  // namespace vesk
