#pragma once
// The command buttons: their ids and texts.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vesk::ui {

enum class ButtonId : std::uint8_t {
    ScanFolder = 0,
    Rescan = 1,
    Stop = 2,
    Reveal = 3,
    Recycle = 4,
    HomeFolder = 5,
    LocalDisk = 6,
    Support = 7,
};

inline constexpr std::uint8_t BUTTON_COUNT = 8;

// The fixed label of a button ("Support" is drawn as an icon, but still has a text).
std::string_view button_label(ButtonId id) noexcept;

// The label as the welcome screen shows it: "Choose Folder…" for ScanFolder, the system drive's label for
// LocalDisk (the fixed label when none is known), otherwise the fixed label.
std::string welcome_button_label(ButtonId id, const std::optional<std::string>& system_drive_label);

}  // namespace vesk::ui
