#pragma once
// The previous scan's time as the status line shows it, in local time.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vesk {

struct LocalTime {
    int year = 1970;
    int month = 1;  // 1 to 12
    int day = 1;    // 1 to 31
    int hour = 0;
    int minute = 0;

    friend bool operator==(const LocalTime&, const LocalTime&) = default;
};

// The local date and time of a UTC time (seconds since 1970), in the process's time zone; none when
// the C library cannot convert it.
std::optional<LocalTime> local_time(std::int64_t utc_seconds);

// "since 14:05" when `then` is on the same day as `now`, else "since 12 Jul 2026 14:05".
std::string since_text(const LocalTime& then, const LocalTime& now);

// The text for a previous scan made at `then_utc`, seen at `now_utc` (both UTC seconds): since_text
// in local time; "since a scan dated later than now" when the clock has gone back since; "since the
// last scan" when either time cannot be converted.
std::string since_scan_text(std::int64_t then_utc, std::int64_t now_utc);

// What the status line adds when a previous scan exists: " · +3.20 GB since 12 Jul 2026 14:05", the
// root's change and the since_text of the previous scan.
std::string change_status_suffix(std::int64_t root_change, std::string_view since);

}  // namespace vesk
