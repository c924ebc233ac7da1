/*
 * Turns what the system reported about a drive into its title, space text and used share, and
 * keeps a list of drives in order while answers arrive one by one. Titles and the free-space note
 * take the drive letter from letter_of and have a fallback for roots without one. merge_drive
 * expects its list to be in order_key order already, which holds for a list filled through it
 * alone.
 */
#include "ui/drives.h"

#include <algorithm>

#include "core/format.h"

namespace vesk::ui {
namespace {

// "C:" from "C:\", or nothing when the root is no drive letter's.
std::string letter_of(PlatformPathView root) {
    if (root.size() < 2 || !is_ascii_letter(root[0]) || root[1] != PathChar(':')) return {};
    std::string out;
    const auto c = static_cast<char>(root[0]);
    out.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
    out.push_back(':');
    return out;
}

std::string kind_name(DriveKind kind) {
    switch (kind) {
        case DriveKind::Fixed:
            return "Local Disk";
        case DriveKind::Removable:
            return "Removable Disk";
        case DriveKind::Network:
            return "Network Drive";
        case DriveKind::Optical:
            return "CD Drive";
        case DriveKind::RamDisk:
            return "RAM Disk";
        case DriveKind::Other:
            break;
    }
    return "Drive";
}

// Lower-cased so that "c:\" and "C:\" count as the same drive and letter case does not affect the
// order.
std::string order_key(PlatformPathView root) {
    std::string key = path_to_text(root);
    for (char& c : key) c = lower_ascii(c);
    return key;
}

}  // namespace

std::string drive_title(const DriveInfo& drive) {
    const std::string label = drive.label.empty() ? kind_name(drive.kind) : drive.label;
    const std::string letter = letter_of(drive.root);
    if (letter.empty()) return label + " (" + path_to_text(drive.root) + ")";
    return label + " (" + letter + ")";
}

std::string drive_space_text(const DriveInfo& drive) {
    // Free space reported above the total is capped, so the text never offers more than the
    // drive's size.
    return format_size(std::min(drive.free, drive.total)) + " free of " + format_size(drive.total);
}

double drive_used_fraction(const DriveInfo& drive) noexcept {
    if (drive.total == 0) return 0;
    // The cap keeps the unsigned subtraction from wrapping. With 500 in total and 120 free, 380 is
    // used, a fraction of 0.76.
    const std::uint64_t used = drive.total - std::min(drive.free, drive.total);
    return static_cast<double>(used) / static_cast<double>(drive.total);
}

std::string free_space_suffix(const DriveInfo& space, const PlatformPath& scanned_root) {
    std::string text = " \u00B7 " + format_size(space.free) + " free";
    const std::string letter = letter_of(scanned_root);
    if (!letter.empty()) text += " on " + letter;
    return text;
}

void merge_drive(std::vector<DriveInfo>& drives, DriveInfo drive) {
    const std::string key = order_key(drive.root);
    const auto same = std::find_if(drives.begin(), drives.end(),
                                   [&](const DriveInfo& d) { return order_key(d.root) == key; });
    if (same != drives.end()) drives.erase(same);
    // Searched only after the erase, which invalidates iterators. With C and E present, D goes
    // before E; when no key is greater, the end iterator makes this an append.
    const auto at = std::find_if(drives.begin(), drives.end(),
                                 [&](const DriveInfo& d) { return order_key(d.root) > key; });
    drives.insert(at, std::move(drive));
}

}  // namespace vesk::ui
