#pragma once
// Type-ahead in the folder tree and the folder list: letters typed select the next row whose name
// starts with them, as in Explorer. Names are compared in their full lower-case forms.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vesk::ui {

// A pause longer than this starts a new prefix.
inline constexpr std::chrono::milliseconds TYPE_AHEAD_PAUSE{1000};

// What has been typed since the last pause.
struct TypeAhead {
    std::string typed;  // the full lower-case form of the characters typed, UTF-8
    std::chrono::steady_clock::time_point last_key{};
    char16_t high_surrogate = 0;  // the first half of a character typed as two UTF-16 units
};

// Adds one UTF-16 unit of a typed character at `now`; true when a whole character was added, and then
// `typed` is the prefix to look for. Control characters are not typed; a space only inside a prefix.
bool type_unit(TypeAhead& ahead, char16_t unit, std::chrono::steady_clock::time_point now);

// The row to select among `count` rows for the prefix `typed` (lower-case), the selected row being
// `current`: the first row from the current one on, wrapping, whose name starts with it. A prefix
// of one character repeated cycles through the names starting with that character, from the row after
// the current one, so that pressing a letter again moves to the next such name.
std::optional<std::size_t> type_ahead_match(std::size_t count,
                                            const std::function<std::string_view(std::size_t)>& name,
                                            std::optional<std::size_t> current, std::string_view typed);

// Whether the full lower-case form of `name` starts with `prefix` (itself lower-case). Lowers only as
// much of the name as the prefix can reach.
bool starts_with_folded(std::string_view name, std::string_view prefix);

}  // namespace vesk::ui
