#pragma once

#include <cstdint>

#include "core/squarify.h"
#include "ui/hit_target.h"
#include "ui/layout.h"

namespace vesk {

struct AppState;

// What lies under the client point (x, y) of `layout`, computed for `state`. Disabled buttons are not
// hit (except on the welcome screen, whose buttons are always live there); stored scroll offsets are
// clamped before use; the "smaller items" cell of the treemap gives nothing.
HitTarget hit_test(const AppState& state, const Layout& layout, std::int64_t x, std::int64_t y);

// The treemap rows of the state's folder list, read in place for the layout and its hit test.
TreemapRowSource treemap_rows(const AppState& state);

}  // namespace vesk
