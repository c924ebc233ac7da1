#pragma once
// The text form of every number on screen: sizes, counts, shares and durations, and the fixed
// patterns built from them. No locale is involved: "," groups thousands, "." is the decimal point
// and units are decimal (1 KB = 1000 bytes).

#include <cstdint>
#include <string>
#include <string_view>

namespace vesk {

inline constexpr char MIDDLE_DOT_SEP[] = " \u00B7 ";  // " · "
inline constexpr char ELLIPSIS[] = "\u2026";          // "…"
inline constexpr char EM_DASH[] = "\u2014";           // "—", the Items column of a row without a count

// 1234567 -> "1,234,567".
std::string format_count(std::uint64_t count);
// 1 -> "1 file", 1234 -> "1,234 files": the count, a space and the noun, singular for exactly one.
std::string count_noun(std::uint64_t count, std::string_view singular, std::string_view plural);
// 1536 -> "1.54 KB"; 999 -> "999 bytes", 1 -> "1 byte"; decimals chosen from the unrounded quotient.
std::string format_size(std::uint64_t bytes);
// 12.34 -> "12.3%"; NaN, infinities and -0 read "0.0%".
std::string format_percent(double percent);
// 1234 -> "1.2 s"; 61500 -> "1m 01s".
std::string format_elapsed(std::uint64_t ms);

// "1.54 KB · 3 files · 1 folder · 0.2 s", with " · N unreadable" when some folders were unreadable.
std::string finished_status_text(std::uint64_t root_size, std::uint64_t files, std::uint64_t folders,
                                 std::uint64_t elapsed_ms, std::uint64_t unreadable);
// "Scanning… 12 files · 3.40 MB", with " · Stopping…" once a stop was requested.
std::string scanning_status_text(std::uint64_t files, std::uint64_t bytes, bool stopping);
// The first line of the scanning screen: "Scanning…" or "Stopping…".
std::string scanning_headline(bool stopping);
// "12 files · 3 folders".
std::string scanning_counts_text(std::uint64_t files, std::uint64_t folders);
// "3.40 MB scanned".
std::string scanned_volume_text(std::uint64_t bytes);
// The label of the treemap's aggregate cell: "1.20 MB · 7 items".
std::string smaller_items_text(std::uint64_t bytes, std::uint64_t count);

}  // namespace vesk
