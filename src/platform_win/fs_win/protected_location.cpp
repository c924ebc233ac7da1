/*
 * Judges a path by its text alone, without asking the file system. The path and the profile folder
 * both pass through comparison_form, so case and separators no longer matter. What is left must
 * equal a protected place exactly; a folder deeper inside one doesn't match.
 */
#include "platform_win/fs_win/protected_location.h"

#include <array>

#include "core/unicode.h"
#include "platform_win/fs_win/path_forms.h"

namespace vesk {
namespace {

// Compared with the text after "c:", so each entry needs its leading backslash and lower case.
constexpr std::array<std::string_view, 7> PROTECTED_SYSTEM_FOLDERS = {
    "\\windows", "\\program files", "\\program files (x86)",       "\\programdata",
    "\\users",   "\\$recycle.bin",  "\\system volume information",
};
constexpr std::array<std::string_view, 6> PROTECTED_USER_FOLDERS = {
    "desktop", "documents", "downloads", "pictures", "music", "videos",
};

bool is_ascii_letter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

}  // namespace

std::optional<std::string> comparison_form(std::string_view path_text) {
    std::string text = normalize_separators(display_path(sanitize_utf8(path_text)));
    while (!text.empty() && text.back() == '\\') text.pop_back();
    if (text.empty()) return std::nullopt;
    return to_lower_full(text);
}

bool is_protected_path_text(std::string_view path_text, std::optional<std::string_view> user_profile) {
    const auto c = comparison_form(path_text);
    if (!c) return false;
    // comparison_form has stripped the trailing backslash, so the root "C:\" arrives here as "c:".
    if (c->size() == 2 && is_ascii_letter((*c)[0]) && (*c)[1] == ':') return true;
    if (c->size() > 2 && is_ascii_letter((*c)[0]) && (*c)[1] == ':' && (*c)[2] == '\\') {
        const std::string_view below_root = std::string_view(*c).substr(2);
        for (std::string_view folder : PROTECTED_SYSTEM_FOLDERS) {
            if (below_root == folder) return true;
        }
    }
    if (user_profile) {
        if (const auto p = comparison_form(*user_profile)) {
            if (*c == *p) return true;
            const std::string_view cv = *c;
            if (cv.size() > p->size() + 1 && cv.substr(0, p->size()) == *p && cv[p->size()] == '\\') {
                const std::string_view inside = cv.substr(p->size() + 1);
                for (std::string_view folder : PROTECTED_USER_FOLDERS) {
                    if (inside == folder) return true;
                }
            }
        }
    }
    return false;
}

}  // namespace vesk
