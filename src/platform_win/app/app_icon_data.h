#pragma once
// The application icon file, kept in the program's read-only data.

#include <cstdint>
#include <span>

namespace vesk::app {

std::span<const std::uint8_t> app_icon_file() noexcept;

}  // namespace vesk::app
