#pragma once

#include <cstdint>

namespace vesk::ui {

enum class ViewMode : std::uint8_t {
    Idle = 0,      // welcome screen, no results
    Scanning = 1,  // progress screen
    Results = 2,   // a finished scan is shown
};

}  // namespace vesk::ui
