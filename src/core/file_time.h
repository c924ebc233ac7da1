#pragma once
// File times as Windows and NTFS keep them (FILETIME: 100-nanosecond ticks since 1601-01-01 UTC) in
// the seconds since 1970-01-01 UTC that the rest of the program uses.

#include <cstdint>

namespace vesk {

inline constexpr std::uint64_t FILETIME_TICKS_PER_SECOND = 10'000'000;
// Seconds from 1601-01-01 to 1970-01-01.
inline constexpr std::int64_t FILETIME_UNIX_OFFSET = 11'644'473'600;

// Whole seconds, rounded toward the past (a time before 1970 stays before it).
constexpr std::int64_t unix_seconds_from_filetime(std::uint64_t ticks) noexcept {
    return static_cast<std::int64_t>(ticks / FILETIME_TICKS_PER_SECOND) - FILETIME_UNIX_OFFSET;
}

}  // namespace vesk
