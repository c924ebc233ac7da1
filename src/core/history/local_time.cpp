/*
 * Turns the UTC times of two scans into a short phrase saying when the earlier one was made.
 * since_scan_text converts both times with local_time and hands them to since_text, which picks
 * the short or the long form. change_status_suffix puts an already made phrase behind the signed
 * size change.
 */
#include "core/history/local_time.h"

#include <ctime>

#include "core/format.h"
#include "core/history/changes.h"

namespace vesk {
namespace {

std::string two_digits(int v) {
    // A negative value becomes 00 and a larger one keeps its last two digits, so exactly two
    // characters come out: 5 gives "05".
    const int x = v < 0 ? 0 : v % 100;
    return {static_cast<char>('0' + x / 10), static_cast<char>('0' + x % 10)};
}

}  // namespace

std::optional<LocalTime> local_time(std::int64_t utc_seconds) {
    const auto t = static_cast<std::time_t>(utc_seconds);
    // Where time_t is narrower than 64 bits the cast can change the value, which would give a
    // wrong date.
    if (static_cast<std::int64_t>(t) != utc_seconds) return std::nullopt;
    std::tm tm{};
#ifdef _WIN32
    if (localtime_s(&tm, &t) != 0) return std::nullopt;
#else
    if (localtime_r(&t, &tm) == nullptr) return std::nullopt;
#endif
    // tm counts years from 1900 and months from 0: 126 and 6 become 2026 and 7.
    return LocalTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min};
}

std::string since_text(const LocalTime& then, const LocalTime& now) {
    static constexpr const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::string clock = two_digits(then.hour) + ":" + two_digits(then.minute);
    if (then.year == now.year && then.month == now.month && then.day == now.day) return "since " + clock;
    // A month out of range falls back to "Jan", which keeps the index inside the table.
    const int m = then.month >= 1 && then.month <= 12 ? then.month - 1 : 0;
    return "since " + std::to_string(then.day) + " " + months[m] + " " + std::to_string(then.year) + " " +
           clock;
}

std::string since_scan_text(std::int64_t then_utc, std::int64_t now_utc) {
    // A clock set back since: the time of day of the previous scan would read as earlier today.
    if (then_utc > now_utc) return "since a scan dated later than now";
    const std::optional<LocalTime> then = local_time(then_utc);
    const std::optional<LocalTime> now = local_time(now_utc);
    if (!then || !now) return "since the last scan";
    return since_text(*then, *now);
}

std::string change_status_suffix(std::int64_t root_change, std::string_view since) {
    return MIDDLE_DOT_SEP + signed_size_text(root_change) + " " + std::string(since);
}

}  // namespace vesk
