#pragma once
// The settings file: %LOCALAPPDATA%\Vesk\settings.ini, replaced whole on every write.

#include <optional>
#include <string>

#include "core/native_path.h"
#include "ui/remembered.h"

namespace vesk::app {

class SettingsFile : public ui::SettingsStore {
public:
    // Nowhere (reads nothing, writes fail) without a folder.
    explicit SettingsFile(std::optional<PlatformPath> folder) : folder_(std::move(folder)) {}

    std::optional<std::string> read() override;
    // Written beside the file under another name, flushed, then moved over it: a crash or a full disk
    // leaves the old file or the new one, never a mix, and the parser refuses a cut-short temporary.
    Result<void> write(const std::string& text) override;

private:
    std::optional<PlatformPath> folder_;
};

// %LOCALAPPDATA%\Vesk, when LOCALAPPDATA is set.
std::optional<PlatformPath> default_settings_folder();

// Whether the command line asks for the defaults (--reset-settings), or Shift is held at start.
bool settings_reset_requested();

}  // namespace vesk::app
