#include "ui/type_ahead.h"

#include "core/unicode.h"

namespace vesk::ui {
namespace {

std::size_t code_points(std::string_view text) {
    std::size_t n = 0;
    for (std::size_t pos = 0; pos < text.size(); ++n) (void)decode_utf8(text, pos);
    return n;
}

// The text of the first character of `text` when every character of it is that one, else empty.
std::string_view repeated_character(std::string_view text) {
    std::size_t pos = 0;
    (void)decode_utf8(text, pos);
    const std::string_view first = text.substr(0, pos);
    if (first.empty() || text.size() % first.size() != 0) return {};
    for (std::size_t at = first.size(); at < text.size(); at += first.size())
        if (text.substr(at, first.size()) != first) return {};
    return first;
}

}  // namespace

bool starts_with_folded(std::string_view name, std::string_view prefix) {
    // Lowering never shortens a character, so the prefix's length in characters of the name covers it;
    // one character more keeps the context a final sigma is lowered by.
    const std::size_t wanted = code_points(prefix) + 1;
    std::size_t pos = 0;
    for (std::size_t n = 0; n < wanted && pos < name.size(); ++n) (void)decode_utf8(name, pos);
    return to_lower_full(name.substr(0, pos)).starts_with(prefix);
}

bool type_unit(TypeAhead& ahead, char16_t unit, std::chrono::steady_clock::time_point now) {
    char32_t cp = unit;
    if (unit >= 0xD800 && unit <= 0xDBFF) {
        ahead.high_surrogate = unit;
        return false;
    }
    if (unit >= 0xDC00 && unit <= 0xDFFF) {
        if (ahead.high_surrogate == 0) return false;
        cp = 0x10000 + ((char32_t{ahead.high_surrogate} - 0xD800) << 10) + (unit - 0xDC00);
    }
    ahead.high_surrogate = 0;
    if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F)) return false;
    if (now - ahead.last_key > TYPE_AHEAD_PAUSE) ahead.typed.clear();
    if (cp == ' ' && ahead.typed.empty()) return false;
    ahead.last_key = now;
    std::string typed;
    append_utf8(typed, cp);
    append_lower_full(ahead.typed, typed);
    return true;
}

std::optional<std::size_t> type_ahead_match(std::size_t count,
                                            const std::function<std::string_view(std::size_t)>& name,
                                            std::optional<std::size_t> current, std::string_view typed) {
    if (count == 0 || typed.empty()) return std::nullopt;
    if (current && *current >= count) current.reset();
    std::string_view prefix = typed;
    std::size_t start = current.value_or(0);
    if (const std::string_view one = repeated_character(typed); !one.empty()) {
        prefix = one;
        if (current) start = *current + 1;
    }
    for (std::size_t k = 0; k < count; ++k) {
        const std::size_t i = (start + k) % count;
        if (starts_with_folded(name(i), prefix)) return i;
    }
    return std::nullopt;
}

}  // namespace vesk::ui
