// Display formatting against independent computations: counts by grouping in threes recursively,
// sizes, shares and durations by snprintf (glibc rounds the exact binary value to nearest, ties to
// even, the rule the formatter states) and by integer arithmetic for the value a size text shows.

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <string>

#include "core/format.h"
#include "fuzz_check.h"

namespace {

using vesk::fuzz::FuzzInput;
using vesk::fuzz::quoted;

std::string printf_fixed(double v, int decimals) {
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

std::string grouped(std::uint64_t n) {
    if (n < 1000) return std::to_string(n);
    char tail[8];
    std::snprintf(tail, sizeof tail, ",%03u", static_cast<unsigned>(n % 1000));
    return grouped(n / 1000) + tail;
}

void check_count(std::uint64_t n) {
    const std::string got = vesk::format_count(n);
    CHECK(got == grouped(n),
          "format_count(" << n << ") = " << quoted(got) << ", expected " << quoted(grouped(n)));
}

void check_size(std::uint64_t n) {
    const std::string got = vesk::format_size(n);
    if (n <= 999) {
        const std::string want = std::to_string(n) + (n == 1 ? " byte" : " bytes");
        CHECK(got == want, "format_size(" << n << ") = " << quoted(got) << ", expected " << quoted(want));
        return;
    }
    const std::uint64_t divisor = n < 1'000'000 ? 1'000 : n < 1'000'000'000 ? 1'000'000 : 1'000'000'000;
    const char* unit = divisor == 1'000 ? "KB" : divisor == 1'000'000 ? "MB" : "GB";
    // The decimals follow the exact quotient: 0 from 100 up, 1 from 10 up, else 2.
    const int decimals = n >= 100 * divisor ? 0 : n >= 10 * divisor ? 1 : 2;
    const std::string want =
        printf_fixed(static_cast<double>(n) / static_cast<double>(divisor), decimals) + " " + unit;
    CHECK(got == want, "format_size(" << n << ") = " << quoted(got) << ", expected " << quoted(want));

    // The digits shown, read as an integer m of units of 10^-decimals, are n / divisor rounded: within
    // half a unit, plus the error of the double quotient the text is rounded from.
    std::uint64_t m = 0;
    int seen_decimals = -1;
    for (char c : got.substr(0, got.size() - 3)) {
        if (c == '.') {
            seen_decimals = 0;
            continue;
        }
        CHECK(c >= '0' && c <= '9', "format_size(" << n << ") = " << quoted(got) << " has a stray character");
        m = m * 10 + static_cast<std::uint64_t>(c - '0');
        if (seen_decimals >= 0) ++seen_decimals;
    }
    CHECK(std::max(seen_decimals, 0) == decimals,
          "format_size(" << n << ") = " << quoted(got) << " should have " << decimals << " decimals");
    const std::uint64_t step = divisor / (decimals == 0 ? 1 : decimals == 1 ? 10 : 100);
    const unsigned __int128 shown = static_cast<unsigned __int128>(m) * step;
    const unsigned __int128 off = shown > n ? shown - n : n - shown;
    CHECK(off * 2 <= step + 2 * (n >> 50) + 2,
          "format_size(" << n << ") = " << quoted(got) << " is more than half a unit off");
}

void check_percent(double p) {
    const std::string got = vesk::format_percent(p);
    std::string want = std::isfinite(p) ? printf_fixed(p, 1) : "0.0";
    if (want == "-0.0") want = "0.0";
    want += "%";
    CHECK(got == want, "format_percent(" << p << " = " << std::hexfloat << p << ") = " << quoted(got)
                                         << ", expected " << quoted(want));
    CHECK(got.rfind("-0.0%", 0) != 0, "format_percent(" << std::hexfloat << p << ") shows a negative zero");
}

void check_elapsed(std::uint64_t ms) {
    const std::string got = vesk::format_elapsed(ms);
    char want[64];
    if (ms < 60'000) {
        std::snprintf(want, sizeof want, "%.1f s", static_cast<double>(ms) / 1000.0);
        // Tenths of a second, at most half a tenth off.
        const double tenths = std::strtod(got.c_str(), nullptr) * 10.0;
        CHECK(std::fabs(tenths * 100.0 - static_cast<double>(ms)) <= 50.0 + 1e-6,
              "format_elapsed(" << ms << ") = " << quoted(got) << " is more than 50 ms off");
    } else {
        std::snprintf(want, sizeof want, "%" PRIu64 "m %02" PRIu64 "s", ms / 60'000, ms / 1000 % 60);
    }
    CHECK(got == want, "format_elapsed(" << ms << ") = " << quoted(got) << ", expected " << quoted(want));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput in(data, size);
    while (!in.empty()) {
        const std::uint64_t n = in.sized_u64();
        check_count(n);
        check_size(n);
        // Near the unit and decimal boundaries, where rounding decides the text.
        static constexpr std::uint64_t edges[] = {1'000,         10'000,         100'000,
                                                  1'000'000,     10'000'000,     100'000'000,
                                                  1'000'000'000, 10'000'000'000, 100'000'000'000};
        const std::uint64_t edge = edges[in.below(std::size(edges))];
        const std::uint64_t near = edge + (in.u16() % 2001) - 1000 + 0;
        check_size(near);
        check_size(edge * (in.u8() % 100 + 1) / 10 * 10 + 5);  // a last digit of 5, a tie in exact arithmetic
        check_percent(in.f64());
        check_percent(static_cast<double>(in.u32() % 200'001) / 1000.0 - 0.05);
        check_elapsed(in.below(3) == 0 ? in.u64() : in.u32() % 200'000);

        const std::uint64_t files = in.sized_u64(), folders = in.sized_u64(), unreadable = in.u8() % 3;
        const std::string status = vesk::finished_status_text(n, files, folders, 1234, unreadable);
        std::string want = vesk::format_size(n) + " \u00B7 " + grouped(files) +
                           (files == 1 ? " file" : " files") + " \u00B7 " + grouped(folders) +
                           (folders == 1 ? " folder" : " folders") + " \u00B7 1.2 s";
        if (unreadable) want += " \u00B7 " + std::to_string(unreadable) + " unreadable";
        CHECK(status == want, "finished_status_text = " << quoted(status) << ", expected " << quoted(want));
    }
    return 0;
}
