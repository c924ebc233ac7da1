/*
 * Supplies button texts from a table read by the id's numeric value; the welcome screen's variant
 * handles two special cases and otherwise falls back to it.
 */
#include "ui/buttons.h"

#include <array>

namespace vesk::ui {

namespace {

// Entries stand in the order of the ButtonId values, so a reordered enumerator needs its text
// moved too.
constexpr std::array<std::string_view, BUTTON_COUNT> LABELS = {
    "Scan Folder", "Rescan", "Stop", "Reveal", "Recycle", "Home Folder", "Local Disk (C:)", "Support",
};

}  // namespace

std::string_view button_label(ButtonId id) noexcept {
    const auto i = static_cast<std::uint8_t>(id);
    return i < LABELS.size() ? LABELS[i] : std::string_view{};
}

std::string welcome_button_label(ButtonId id, const std::optional<std::string>& system_drive_label) {
    if (id == ButtonId::ScanFolder) return "Choose Folder\u2026";
    if (id == ButtonId::LocalDisk && system_drive_label) return *system_drive_label;
    return std::string(button_label(id));
}

}  // namespace vesk::ui
