/*
 * Builds display strings in layers. The lowest turns numbers into digits with std::to_chars, the
 * next picks a scale and adds a unit or noun, and the status texts join those pieces with the
 * header's separators. No state is kept between calls, so they need no order.
 */
#include "core/format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace vesk {
namespace {

// The correctly rounded decimal form of `value` with `decimals` decimals (ties to even, as the
// exact binary value decides), independent of any locale.
std::string fixed(double value, int decimals) {
    // Room for the longest finite double: a sign, DBL_MAX's 309 integer digits, the point and the decimals.
    std::string out(
        std::numeric_limits<double>::max_exponent10 + 3 + static_cast<std::size_t>(std::max(decimals, 0)),
        '\0');
    for (;;) {
        const auto res =
            std::to_chars(out.data(), out.data() + out.size(), value, std::chars_format::fixed, decimals);
        if (res.ec == std::errc{}) {
            out.resize(static_cast<std::size_t>(res.ptr - out.data()));
            return out;
        }
        out.resize(out.size() * 2);  // never needed for a finite value; infinities and NaN are short too
    }
}

}  // namespace

std::string format_count(std::uint64_t count) {
    char digits[24];
    const auto res = std::to_chars(digits, digits + sizeof digits, count);
    const std::size_t len = static_cast<std::size_t>(res.ptr - digits);
    std::string out;
    out.reserve(len + len / 3);
    for (std::size_t i = 0; i < len; ++i) {
        // A comma goes before a digit when the digits left, itself included, are a multiple of
        // three: 1234567 gets one at i = 1 and i = 4. The test for i > 0 keeps 123456 from
        // starting with a comma.
        if (i > 0 && (len - i) % 3 == 0) out.push_back(',');
        out.push_back(digits[i]);
    }
    return out;
}

std::string count_noun(std::uint64_t count, std::string_view singular, std::string_view plural) {
    std::string out = format_count(count);
    out.push_back(' ');
    out.append(count == 1 ? singular : plural);
    return out;
}

std::string format_size(std::uint64_t bytes) {
    if (bytes <= 999) return count_noun(bytes, "byte", "bytes");
    const char* unit;
    double divisor;
    // The unit follows from the exact byte count, before any rounding, so 999999 bytes reads "1000
    // KB", not "1.00 MB". GB is the largest unit, and its number is not grouped: 2 * 10^12 bytes
    // reads "2000 GB".
    if (bytes <= 999'999) {
        unit = "KB", divisor = 1e3;
    } else if (bytes <= 999'999'999) {
        unit = "MB", divisor = 1e6;
    } else {
        unit = "GB", divisor = 1e9;
    }
    const double q = static_cast<double>(bytes) / divisor;
    // Aims at three significant digits, but rounding comes after the choice: 9999 bytes has the
    // quotient 9.999, keeps two decimals and reads "10.00 KB".
    const int decimals = q >= 100.0 ? 0 : q >= 10.0 ? 1 : 2;
    return fixed(q, decimals) + " " + unit;
}

std::string format_percent(double percent) {
    // -0.0 compares equal to 0.0, so the assignment also drops its sign.
    if (!std::isfinite(percent) || percent == 0.0) percent = 0.0;
    std::string out = fixed(percent, 1);
    if (out == "-0.0") out = "0.0";  // a tiny negative value must not show a sign before zero
    return out + "%";
}

std::string format_elapsed(std::uint64_t ms) {
    // The limit is tested on the unrounded time, so 59999 ms reads "60.0 s". From one minute on,
    // the rest is cut to whole seconds, and minutes run on past an hour: 3600000 ms reads "60m
    // 00s".
    if (ms < 60'000) return fixed(static_cast<double>(ms) / 1000.0, 1) + " s";
    const std::uint64_t seconds = (ms / 1000) % 60;
    std::string out = std::to_string(ms / 60'000) + "m ";
    if (seconds < 10) out.push_back('0');
    return out + std::to_string(seconds) + "s";
}

std::string finished_status_text(std::uint64_t root_size, std::uint64_t files, std::uint64_t folders,
                                 std::uint64_t elapsed_ms, std::uint64_t unreadable) {
    std::string out = format_size(root_size) + MIDDLE_DOT_SEP + count_noun(files, "file", "files") +
                      MIDDLE_DOT_SEP + count_noun(folders, "folder", "folders") + MIDDLE_DOT_SEP +
                      format_elapsed(elapsed_ms);
    if (unreadable != 0) out += MIDDLE_DOT_SEP + format_count(unreadable) + " unreadable";
    return out;
}

std::string scanning_status_text(std::uint64_t files, std::uint64_t bytes, bool stopping) {
    std::string out = std::string("Scanning") + ELLIPSIS + " " + count_noun(files, "file", "files") +
                      MIDDLE_DOT_SEP + format_size(bytes);
    // One operand has to be a std::string, as two character arrays cannot be joined with +.
    if (stopping) out += MIDDLE_DOT_SEP + std::string("Stopping") + ELLIPSIS;
    return out;
}

std::string scanning_headline(bool stopping) {
    return std::string(stopping ? "Stopping" : "Scanning") + ELLIPSIS;
}

std::string scanning_counts_text(std::uint64_t files, std::uint64_t folders) {
    return count_noun(files, "file", "files") + MIDDLE_DOT_SEP + count_noun(folders, "folder", "folders");
}

std::string scanned_volume_text(std::uint64_t bytes) {
    return format_size(bytes) + " scanned";
}

std::string smaller_items_text(std::uint64_t bytes, std::uint64_t count) {
    return format_size(bytes) + MIDDLE_DOT_SEP + count_noun(count, "item", "items");
}

}  // namespace vesk
