/*
 * Turns Windows error codes and the system's message texts into one-line texts, with a fallback
 * wording when the system has none. Both compose functions clean the text first, so one of nothing
 * but blanks counts as missing.
 */
#include "platform_win/fs_rules/error_text.h"

#include "platform_win/fs_rules/path_forms.h"

namespace vesk::fs {

std::uint32_t hresult_from_win32(std::uint32_t code) {
    // As a signed value an HRESULT failure is negative and is kept; 5 becomes 0x80070005.
    if (static_cast<std::int32_t>(code) <= 0) return code;
    return (code & 0xFFFFu) | 0x80070000u;
}

std::string clean_system_text(std::string_view text) {
    std::string out(text);
    // Done before trimming, so a closing CR LF is trimmed away, while one inside the text leaves
    // two blanks.
    for (char& c : out) {
        if (c == '\0' || c == '\r' || c == '\n') c = ' ';
    }
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; };
    std::size_t begin = 0;
    std::size_t end = out.size();
    while (begin < end && blank(out[begin])) ++begin;
    while (end > begin && blank(out[end - 1])) --end;
    return out.substr(begin, end - begin);
}

std::string compose_path_error_text(std::string_view system_text, std::string_view path_text) {
    std::string text = clean_system_text(system_text);
    if (text.empty()) text = "Windows reported an error";
    return text + " (" + display_path(path_text) + ")";
}

std::string compose_windows_error_text(std::string_view system_text, std::uint32_t code) {
    std::string text = clean_system_text(system_text);
    if (!text.empty()) return text;
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string hex = "Windows error 0x";
    // Highest digit first: code 5 gives 00000005.
    for (int shift = 28; shift >= 0; shift -= 4) hex.push_back(digits[(code >> shift) & 0xFu]);
    return hex;
}

}  // namespace vesk::fs
