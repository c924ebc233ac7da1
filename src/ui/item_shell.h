#pragma once
// The shell's actions on one item beyond revealing and recycling it: opening it with its program,
// the clipboard and the properties sheet, and the menu that offers them. Each has a default that
// does nothing (or says it can't), so a host that lacks them still works.

#include <cstdint>
#include <span>
#include <string>

#include "core/native_path.h"
#include "core/result.h"

namespace vesk::ui {

struct RecycleItem;

// One line of an item's context menu.
struct ItemMenuEntry {
    std::uint32_t id = 0;
    std::string label;
    std::string shortcut;  // shown at the right, empty for none
    bool enabled = true;
    bool separator_before = false;
    friend bool operator==(const ItemMenuEntry&, const ItemMenuEntry&) = default;
};

class ItemShell {
public:
    virtual ~ItemShell() = default;
    // The menu at a client point; the chosen entry's id, 0 when dismissed or not shown.
    virtual std::uint32_t show_item_menu(std::int32_t x, std::int32_t y,
                                         std::span<const ItemMenuEntry> entries) = 0;
    // Opens a file with its default program; the error text when it can't (or its name would let the
    // shell read another object).
    virtual Result<void> open_item(const RecycleItem&) {
        return Error{"Opening items isn't available here."};
    }
    // Puts the text (its UTF-16 units exactly) on the clipboard.
    virtual Result<void> copy_to_clipboard(const PlatformPath&) {
        return Error{"The clipboard isn't available."};
    }
    // The shell's properties sheet of the item.
    virtual Result<void> show_item_properties(const RecycleItem&) {
        return Error{"The properties sheet isn't available here."};
    }
};

}  // namespace vesk::ui
