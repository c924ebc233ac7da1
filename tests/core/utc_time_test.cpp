#include "core/utc_time.h"

#include <gtest/gtest.h>

namespace vesk {
namespace {

TEST(UtcTime, CivilDatesAcrossEpochLeapDaysAndCenturies) {
    struct Case {
        std::int64_t seconds;
        UtcTime expected;
    };
    const Case cases[] = {
        {0, {1970, 1, 1, 0, 0, 0}},
        {-1, {1969, 12, 31, 23, 59, 59}},            // before 1970: the day before, not after
        {951'782'400, {2000, 2, 29, 0, 0, 0}},       // a leap day of a leap century
        {4'107'542'399, {2100, 2, 28, 23, 59, 59}},  // 2100 is no leap year
        {4'107'542'400, {2100, 3, 1, 0, 0, 0}},
        {1'766'710'923, {2025, 12, 26, 1, 2, 3}},
        {-62'135'596'800, {1, 1, 1, 0, 0, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(utc_time(c.seconds), c.expected) << c.seconds;
}

}  // namespace
}  // namespace vesk
