/*
 * Works on path text alone and asks the system nothing. Trailing separators come off before any
 * test, so "D:", "D:\" and "D:/" are treated alike, and a root then gets a single backslash back.
 */
#include "ui/system_drive.h"

#include "core/unicode.h"

namespace vesk::ui {

namespace {

constexpr bool is_separator(PathChar c) noexcept {
    return c == '\\' || c == '/';
}

PlatformPathView without_trailing_separators(PlatformPathView text) noexcept {
    while (!text.empty() && is_separator(text.back())) text.remove_suffix(1);
    return text;
}

bool is_drive(PlatformPathView text) noexcept {
    return text.size() == 2 && is_ascii_letter(text[0]) && text[1] == ':';
}

// The backslash matters: on Windows a bare "C:" means the current directory of that drive, not its
// root.
PlatformPath with_backslash(PlatformPathView text) {
    PlatformPath root(text);
    root.push_back('\\');
    return root;
}

}  // namespace

PlatformPath system_drive_root_from(const std::optional<PlatformPath>& system_drive,
                                    const std::optional<PlatformPath>& windows_directory) {
    if (system_drive) {
        const PlatformPathView drive = without_trailing_separators(trimmed(*system_drive));
        // Text left over is taken without an is_drive test; a value of separators alone falls
        // through to the Windows directory.
        if (!drive.empty()) return with_backslash(drive);
    }
    if (windows_directory) {
        const PlatformPathView dir = without_trailing_separators(*windows_directory);
        // "D:\Windows" gives "D:\", while a network path starting with two backslashes fails
        // is_drive and leaves the default.
        if (dir.size() >= 2 && is_drive(dir.substr(0, 2))) return with_backslash(dir.substr(0, 2));
    }
    return with_backslash(PlatformPath{'C', ':'});
}

std::string label_for_drive_root(PlatformPathView root) {
    const PlatformPathView text = without_trailing_separators(root);
    if (is_drive(text)) {
        std::string label = "Local Disk (";
        const auto letter = static_cast<char>(text[0]);
        label.push_back(letter >= 'a' && letter <= 'z' ? static_cast<char>(letter - 'a' + 'A') : letter);
        label += ":)";
        return label;
    }
    if (text.empty()) return SYSTEM_DRIVE_FALLBACK_LABEL;
    return path_to_text(text);
}

}  // namespace vesk::ui
