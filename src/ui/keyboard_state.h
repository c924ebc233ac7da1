#pragma once
// What the keyboard keeps between keys: the folders viewed, the type-ahead prefix, and whether the
// window has the keyboard at all.

#include "ui/navigation.h"
#include "ui/type_ahead.h"

namespace vesk::ui {

struct KeyboardState {
    NavigationHistory navigation;
    TypeAhead type_ahead;
    bool window_focused = true;  // the window has the keyboard focus: the focused pane shows it

    // A new tree or none: nothing typed or viewed refers to it.
    void forget_tree() noexcept {
        navigation.clear();
        type_ahead = {};
    }
};

}  // namespace vesk::ui
