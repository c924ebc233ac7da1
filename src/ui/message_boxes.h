#pragma once
// The window's modal boxes, behind an interface so that the window's logic is tested without one ever
// opening. The real implementation shows Windows message boxes owned by the main window; tests record.
// Keep it narrow: one method per modal interaction.

#include <string_view>

namespace vesk::ui {

class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;

    // An error box with an OK button; returns once the user has dismissed it.
    virtual void show_error(std::string_view caption, std::string_view text) = 0;

    // A warning box with Yes and No, No being the default; true only for an explicit Yes.
    virtual bool confirm(std::string_view caption, std::string_view text) = 0;
};

}  // namespace vesk::ui
