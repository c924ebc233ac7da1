// When the previous scan was, as the status line says it.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "core/history/local_time.h"

namespace vesk {
namespace {

TEST(LocalTime, StatusSuffixSaysSinceWhen) {
    const LocalTime then{2026, 7, 12, 14, 5};
    // The scan was on another day than now, so the text carries the full date. In the next check
    // both fall on 12 July and only the time is left.
    EXPECT_EQ(change_status_suffix(3'200'000'000, since_text(then, LocalTime{2026, 7, 20, 9, 0})),
              " \u00B7 +3.20 GB since 12 Jul 2026 14:05");
    EXPECT_EQ(change_status_suffix(-340'000'000, since_text(then, LocalTime{2026, 7, 12, 23, 59})),
              " \u00B7 \u2212"
              "340 MB since 14:05");
    EXPECT_EQ(change_status_suffix(0, "since 09:00"), " \u00B7 0 bytes since 09:00");
    // Day and month agree here, so the year must be compared too.
    EXPECT_EQ(since_text(LocalTime{2025, 1, 3, 0, 0}, LocalTime{2026, 1, 3, 0, 0}), "since 3 Jan 2025 00:00");
    EXPECT_EQ(since_text(LocalTime{2026, 12, 3, 9, 7}, LocalTime{2026, 11, 3, 0, 0}),
              "since 3 Dec 2026 09:07");
    const std::optional<LocalTime> epoch = local_time(0);
    ASSERT_TRUE(epoch);
    // Second 0 is still 31 December 1969 in time zones west of UTC.
    EXPECT_TRUE(epoch->year == 1970 || epoch->year == 1969);
}

TEST(LocalTime, APreviousScanDatedLaterThanNowSaysSo) {
    const std::int64_t now = 1'783'000'000;
    struct Case {
        std::int64_t then;
        std::string text;
    };
    // Only a strictly later date gets the special wording; a scan dated exactly now does not. The
    // last two texts are computed through local_time, so they hold in whatever zone the test runs.
    const Case cases[] = {
        {now + 7200, "since a scan dated later than now"},  // the clock went back two hours
        {now + 1, "since a scan dated later than now"},
        {now, since_text(*local_time(now), *local_time(now))},
        {now - 86'400 * 40, since_text(*local_time(now - 86'400 * 40), *local_time(now))},
    };
    for (const Case& c : cases) EXPECT_EQ(since_scan_text(c.then, now), c.text) << c.then;
    // Searching backwards from position 0 can match only at the start, so 0 means the text begins
    // with "since ".
    EXPECT_EQ(since_scan_text(now, now).rfind("since ", 0), 0u);
}

}  // namespace
}  // namespace vesk
