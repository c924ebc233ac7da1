#pragma once
// A UTC time (seconds since 1970) as a civil date and time of the proleptic Gregorian calendar, with
// no time zone and no C library in the way, so that it gives the same text everywhere.

#include <cstdint>

namespace vesk {

struct UtcTime {
    std::int64_t year = 1970;
    int month = 1;  // 1 to 12
    int day = 1;    // 1 to 31
    int hour = 0;
    int minute = 0;
    int second = 0;

    friend bool operator==(const UtcTime&, const UtcTime&) = default;
};

// Any 64-bit count, before 1970 as well.
UtcTime utc_time(std::int64_t seconds) noexcept;

}  // namespace vesk
