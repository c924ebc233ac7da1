#pragma once

#include <cstdint>

#include "ui/hit_target.h"
#include "ui/layout.h"

namespace vesk::ui {

struct AppState;

// What lies under the client point (x, y) of `layout`, computed for `state`. Disabled buttons are not
// hit; stored scroll offsets are clamped before use; the "smaller items" cell of the treemap gives
// nothing.
HitTarget hit_test(const AppState& state, const Layout& layout, std::int64_t x, std::int64_t y);

}  // namespace vesk::ui
