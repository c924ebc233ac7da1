#pragma once
// The absolute display form of paths, as the system resolves them against the current directory.

#include "core/native_path.h"

namespace vesk::fs {

// The absolute display form of a path, for the shell: relative forms resolved by GetFullPathNameW;
// the display form of the input when that fails. Every UTF-16 unit is kept: a name holding an
// unpaired surrogate must reach the shell as it is, not as the U+FFFD of its text, which could name
// another item.
PlatformPath absolute_display_units(PlatformPathView path);

// The process's current folder as GetCurrentDirectoryW gives it; empty when that fails.
PlatformPath current_directory();

}  // namespace vesk::fs
