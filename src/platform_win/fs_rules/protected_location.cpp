/*
 * Recognises protected places by spelling and also lists them for comparison by other means.
 * is_protected_path_text brings both the path and the profile folder into comparison_form and then
 * tests for equality, so an item deeper inside a protected folder does not match.
 * protected_locations builds its list from the same two folder tables without that normalisation.
 */
#include "platform_win/fs_rules/protected_location.h"

#include <array>

#include "core/unicode.h"
#include "platform_win/fs_rules/path_forms.h"

namespace vesk::fs {
namespace {

// Entries must be lower case and start with a backslash, since they are compared with lower-cased
// text taken from just after "c:".
constexpr std::array<std::string_view, 7> PROTECTED_SYSTEM_FOLDERS = {
    "\\windows", "\\program files", "\\program files (x86)",       "\\programdata",
    "\\users",   "\\$recycle.bin",  "\\system volume information",
};
// Lower case too, but without a leading backslash: the code using them supplies or skips the
// separator.
constexpr std::array<std::string_view, 6> PROTECTED_USER_FOLDERS = {
    "desktop", "documents", "downloads", "pictures", "music", "videos",
};

}  // namespace

std::optional<std::string> comparison_form(std::string_view path_text) {
    // Read the way Windows reads it, so that no other spelling of a place ("//?/C:/Windows",
    // "C:\\Users\\ann\\.\\Music ", doubled separators) compares unequal to it.
    const std::string display = display_path(normalize_separators(sanitize_utf8(path_text)));
    std::string text = wide_to_text(path_as_windows_reads(utf8_to_utf16<WideChar>(display)));
    while (!text.empty() && text.back() == '\\') text.pop_back();
    if (text.empty()) return std::nullopt;
    return to_lower_full(text);
}

std::vector<std::string> protected_locations(std::uint32_t drive_mask,
                                             std::optional<std::string_view> user_profile) {
    std::vector<std::string> places;
    for (int letter = 0; letter < 26; ++letter) {
        if (!(drive_mask & (1u << letter))) continue;
        const std::string drive{static_cast<char>('A' + letter), ':'};
        // The backslash matters: "C:" alone would mean the current folder on that drive.
        places.push_back(drive + "\\");
        for (std::string_view folder : PROTECTED_SYSTEM_FOLDERS)
            places.push_back(drive + std::string(folder));
    }
    if (user_profile && !user_profile->empty()) {
        std::string profile(*user_profile);
        while (profile.size() > 1 && (profile.back() == '\\' || profile.back() == '/')) profile.pop_back();
        places.push_back(profile);
        for (std::string_view folder : PROTECTED_USER_FOLDERS)
            places.push_back(profile + "\\" + std::string(folder));
    }
    return places;
}

bool is_protected_path_text(std::string_view path_text, std::optional<std::string_view> user_profile) {
    const auto c = comparison_form(path_text);
    if (!c) return false;
    // A drive root has lost its backslash in comparison form, so two characters are left.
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

}  // namespace vesk::fs
