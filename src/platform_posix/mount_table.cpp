/*
 * Reduces a mount table to a sorted list of last path parts, which may_be_mount_point then
 * searches by halves. Each line is cut down to its fifth field, decoded by unescape and stripped
 * to what follows the last slash. One unreadable line discards the whole result, because a list
 * lacking a name would wrongly rule a folder out.
 */
#include "platform_posix/mount_table.h"

#include <algorithm>

namespace vesk::posix {

namespace {

// The field with the kernel's octal escapes (\040 for a space) undone; none when an escape is not
// three octal digits, which the kernel never writes.
std::optional<std::string> unescape(std::string_view field) {
    std::string out;
    out.reserve(field.size());
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] != '\\') {
            out.push_back(field[i]);
            continue;
        }
        if (field.size() - i < 4) return std::nullopt;
        unsigned value = 0;
        for (std::size_t k = 1; k <= 3; ++k) {
            const char c = field[i + k];
            if (c < '0' || c > '7') return std::nullopt;
            value = value * 8 + static_cast<unsigned>(c - '0');
        }
        // Three octal digits reach 511 but a byte only 255, so \400 is refused.
        if (value > 0xFF) return std::nullopt;
        out.push_back(static_cast<char>(value));
        i += 3;
    }
    return out;
}

}  // namespace

bool MountPointNames::may_be_mount_point(std::string_view name) const {
    return std::binary_search(names_.begin(), names_.end(), name, std::less<>{});
}

std::optional<MountPointNames> mount_point_names(std::string_view mountinfo) {
    MountPointNames result;
    while (!mountinfo.empty()) {
        const std::size_t end = std::min(mountinfo.find('\n'), mountinfo.size());
        std::string_view line = mountinfo.substr(0, end);
        // A last line without a newline has end at the size, so end + 1 is capped.
        mountinfo.remove_prefix(std::min(end + 1, mountinfo.size()));
        if (line.empty()) continue;

        // Fields are separated by single spaces; the mount point is the fifth.
        std::string_view field;
        for (int i = 0; i < 5; ++i) {
            const std::size_t space = line.find(' ');
            if (space == std::string_view::npos && i < 4) return std::nullopt;
            field = line.substr(0, space);
            line.remove_prefix(space == std::string_view::npos ? line.size() : space + 1);
        }
        // Decoded only after the split, since an escaped space would otherwise pass for a
        // separator.
        const std::optional<std::string> path = unescape(field);
        if (!path || path->empty() || path->front() != '/') return std::nullopt;
        std::string_view name(*path);
        while (name.size() > 1 && name.back() == '/') name.remove_suffix(1);
        name.remove_prefix(name.rfind('/') + 1);
        // "/mnt/usb/" gives "usb"; the root "/" leaves nothing and is not listed.
        if (!name.empty()) result.names_.emplace_back(name);
    }
    std::sort(result.names_.begin(), result.names_.end());
    result.names_.erase(std::unique(result.names_.begin(), result.names_.end()), result.names_.end());
    return result;
}

}  // namespace vesk::posix
