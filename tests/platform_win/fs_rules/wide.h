#pragma once
// Test literals as the platform's UTF-16 paths.

#include <string_view>

#include "platform_win/fs_rules/path_forms.h"

namespace vesk::testing {

inline fs::WidePath wide(std::u16string_view units) {
    return fs::WidePath(units.begin(), units.end());
}

}  // namespace vesk::testing
