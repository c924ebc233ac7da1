/*
 * Pins the exact wording of the text the formatters return for counts, sizes, shares, times and
 * status lines. The tests for single values run a table of inputs and expected texts, chosen where
 * the form changes or rounding could go either way. The last test then checks the lines built from
 * such values, with their separators and singular or plural nouns. The cases share no state, so
 * they can run in any order.
 */
#include "core/format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vesk {
namespace {

// The rows sit on both sides of a new group: 999 and 100000 fill their leading group and must not
// start with a comma, while 1000 opens a new one.
TEST(FormatCount, GroupsThousandsWithCommas) {
    struct Case {
        std::uint64_t n;
        const char* text;
    };
    constexpr Case cases[] = {
        {0, "0"},
        {7, "7"},
        {999, "999"},
        {1000, "1,000"},
        {12345, "12,345"},
        {100000, "100,000"},
        {1234567, "1,234,567"},
        {UINT64_MAX, "18,446,744,073,709,551,615"},
    };
    // The input is streamed into the message because a failed EXPECT_EQ does not end the loop, and
    // it tells which row failed.
    for (const auto& c : cases) EXPECT_EQ(format_count(c.n), c.text) << c.n;
}

// Zero takes the plural, and so does 1001, although it ends in 1: the whole number decides, not
// its last digit.
TEST(CountNoun, SingularForExactlyOne) {
    struct Case {
        std::uint64_t n;
        const char* text;
    };
    constexpr Case cases[] = {
        {0, "0 files"},   {1, "1 file"},         {2, "2 files"},
        {11, "11 files"}, {1001, "1,001 files"}, {UINT64_MAX, "18,446,744,073,709,551,615 files"},
    };
    for (const auto& c : cases) EXPECT_EQ(count_noun(c.n, "file", "files"), c.text) << c.n;
}

// Units step by 1000, not 1024, and GB is the largest. The scaled value gets two decimals below
// 10, one below 100 and none from there on.
TEST(FormatSize, MatchesTheDisplayedText) {
    struct Case {
        std::uint64_t bytes;
        const char* text;
    };
    // Unit and decimals are both settled before rounding: 9999999 is 9.999999 MB, below 10, so it
    // keeps two decimals and reads 10.00 MB, and 999999 stays in KB as 1000 KB.
    constexpr Case cases[] = {
        {0, "0 bytes"},
        {1, "1 byte"},
        {2, "2 bytes"},
        {999, "999 bytes"},
        {1000, "1.00 KB"},
        {1125, "1.12 KB"},  // exact tie: even digit
        {1135, "1.14 KB"},  // 1.135 is just above the tie in binary
        {1536, "1.54 KB"},
        {12345, "12.3 KB"},
        {99950, "100.0 KB"},  // precision chosen before rounding
        {123456, "123 KB"},
        {999999, "1000 KB"},
        {1000000, "1.00 MB"},
        {9999999, "10.00 MB"},
        {999999999, "1000 MB"},
        {1000000000, "1.00 GB"},
        {1234567890, "1.23 GB"},
        {5000000000000, "5000 GB"},
        {UINT64_MAX, "18446744074 GB"},
    };
    for (const auto& c : cases) EXPECT_EQ(format_size(c.bytes), c.text) << c.bytes;
}

// NaN and both infinities read as zero. -0.01 rounds to zero and must lose its sign, while -1e62
// keeps it.
TEST(FormatPercent, OneDecimalAndNeverANegativeZero) {
    struct Case {
        double v;
        const char* text;
    };
    // Only const, unlike the other tables here, since std::nan need not be usable in a constant
    // expression.
    const Case cases[] = {
        {0, "0.0%"},
        {100, "100.0%"},
        {12.34, "12.3%"},
        {0.05, "0.1%"},  // 0.05 is slightly above the tie in binary
        {0.25, "0.2%"},  // exact tie: even digit
        {std::nan(""), "0.0%"},
        {std::numeric_limits<double>::infinity(), "0.0%"},
        {-std::numeric_limits<double>::infinity(), "0.0%"},
        {-0.0, "0.0%"},
        {-0.01, "0.0%"},
        // Too big for a share, but the exact digits of the binary value all the same.
        {1e61, "9999999999999999493871352970740188669636450110134100730839040.0%"},
        {1e62, "100000000000000003502199685943161173046080317798311825604870144.0%"},
        {-1e62, "-100000000000000003502199685943161173046080317798311825604870144.0%"},
        {1e300,
         "100000000000000005250476025520442024870446858110815915491585411551180245798890819578637137508044786"
         "404370444383288387817694252323536043057564479218478670698284838720092657580373783023379478809005936"
         "895323497079994508111903896764088007465274278014249457925878882005684283811566947219638686545940054"
         "0160.0%"},
        {std::numeric_limits<double>::max(),
         "179769313486231570814527423731704356798070567525844996598917476803157260780028538760589558632766878"
         "171540458953514382464234321326889464182768467546703537516986049910576551282076245490090389328944075"
         "868508455133942304583236903222948165808559332123348274797826204144723168738177180919299881250404026"
         "184124858368.0%"},
        {-std::numeric_limits<double>::max(),
         "-17976931348623157081452742373170435679807056752584499659891747680315726078002853876058955863276687"
         "817154045895351438246423432132688946418276846754670353751698604991057655128207624549009038932894407"
         "586850845513394230458323690322294816580855933212334827479782620414472316873817718091929988125040402"
         "6184124858368.0%"},
    };
    for (const auto& c : cases) EXPECT_EQ(format_percent(c.v), c.text) << c.v;
}

// The form is chosen from the milliseconds before rounding, so 59999 still reads 60.0 s. From
// 60000 on, part seconds are dropped, not rounded: 61500 gives 1m 01s. Minutes never turn into
// hours.
TEST(FormatElapsed, SecondsThenMinutes) {
    struct Case {
        std::uint64_t ms;
        const char* text;
    };
    constexpr Case cases[] = {
        {0, "0.0 s"},         {250, "0.2 s"},       {1234, "1.2 s"},
        {59999, "60.0 s"},    {60000, "1m 00s"},    {61500, "1m 01s"},
        {3599999, "59m 59s"}, {3600000, "60m 00s"}, {UINT64_MAX, "307445734561825m 51s"},
    };
    for (const auto& c : cases) EXPECT_EQ(format_elapsed(c.ms), c.text) << c.ms;
}

TEST(TextPatterns, ReadExactlyAsShown) {
    // The arguments are bytes, files, folders, milliseconds and unreadable folders; a last
    // argument of zero leaves its part out altogether.
    EXPECT_EQ(finished_status_text(1536, 3, 1, 250, 0),
              "1.54 KB \u00B7 3 files \u00B7 1 folder \u00B7 0.2 s");
    EXPECT_EQ(finished_status_text(0, 0, 0, 61500, 2),
              "0 bytes \u00B7 0 files \u00B7 0 folders \u00B7 1m 01s \u00B7 2 unreadable");
    EXPECT_EQ(finished_status_text(1, 1, 2, 0, 1),
              "1 byte \u00B7 1 file \u00B7 2 folders \u00B7 0.0 s \u00B7 1 unreadable");
    // Here the file count comes before the bytes, the reverse of the finished text, in the
    // arguments as in the result.
    EXPECT_EQ(scanning_status_text(12345, 3400000, false), "Scanning\u2026 12,345 files \u00B7 3.40 MB");
    // Stopping is added to the end of the status line, whereas in the headline below it replaces
    // the scanning text.
    EXPECT_EQ(scanning_status_text(1, 1, true), "Scanning\u2026 1 file \u00B7 1 byte \u00B7 Stopping\u2026");
    EXPECT_EQ(scanning_headline(false), "Scanning\u2026");
    EXPECT_EQ(scanning_headline(true), "Stopping\u2026");
    EXPECT_EQ(scanning_counts_text(1000, 2), "1,000 files \u00B7 2 folders");
    EXPECT_EQ(scanning_counts_text(1, 1), "1 file \u00B7 1 folder");
    EXPECT_EQ(scanned_volume_text(1000), "1.00 KB scanned");
    EXPECT_EQ(scanned_volume_text(1), "1 byte scanned");
    EXPECT_EQ(smaller_items_text(1200000, 7), "1.20 MB \u00B7 7 items");
    EXPECT_EQ(smaller_items_text(1, 1), "1 byte \u00B7 1 item");
    // The exact bytes of the separators: a middle dot and an ellipsis in UTF-8.
    EXPECT_EQ(std::string(MIDDLE_DOT_SEP), "\x20\xC2\xB7\x20");
    // Spelled as raw bytes, these do not depend on the compiler's execution character set, as the
    // escapes in the texts above do.
    EXPECT_EQ(std::string(ELLIPSIS), "\xE2\x80\xA6");
    EXPECT_EQ(std::string(EM_DASH), "\xE2\x80\x94");
}

}  // namespace
}  // namespace vesk
