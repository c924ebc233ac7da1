#pragma once
// Where vesk-cli keeps the history of scans on POSIX systems: the user's state folder of the XDG
// base directory rules.

#include <functional>
#include <optional>

#include "core/native_path.h"

namespace vesk::posix {

// $XDG_STATE_HOME/vesk/history, from `env` (a variable's value by its name), with $HOME/.local/state
// when XDG_STATE_HOME is unset or not absolute; none when neither is known, and then nothing is
// remembered.
std::optional<PlatformPath> history_folder(
    const std::function<std::optional<PlatformPath>(const char*)>& env);

// The same from this process's environment.
std::optional<PlatformPath> history_folder();

}  // namespace vesk::posix
