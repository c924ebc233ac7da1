#pragma once
// Where the window and vesk-cli keep the history of scans on Windows: one folder per user, beside
// the user's other application data, so that both programs share it.

#include <functional>
#include <optional>

#include "core/native_path.h"

namespace vesk::sys {

// %LOCALAPPDATA%\Vesk\history, from `env` (a variable's value by its name); none when LOCALAPPDATA
// is unset or empty, and then nothing is remembered.
std::optional<PlatformPath> history_folder(
    const std::function<std::optional<PlatformPath>(const wchar_t*)>& env);

// The same from this process's environment.
std::optional<PlatformPath> history_folder();

}  // namespace vesk::sys
