#pragma once
// A name as the file system has it. Names are kept as UTF-8 text, with the name's own units beside
// the text only where the text does not spell them (an unpaired surrogate, bytes that are not
// UTF-8): the units are the kept ones, else the text's. Every path made from a name goes through here.

#include <string_view>

#include "core/native_path.h"
#include "core/scan_tree.h"

namespace vesk {

// The units of a name: its kept `units`, else those of its `text`. Where paths are bytes a text is
// its own units and the view shows `text`; where they are UTF-16 the text is converted into
// `scratch`, which the view then shows. The view lasts while `text`, `units` and `scratch` do.
PlatformPathView name_units(std::string_view text, PlatformPathView units, PlatformPath& scratch);

// The same for a folder of a tree.
inline PlatformPathView name_units(const Node& folder, PlatformPath& scratch) {
    return name_units(folder.name(), folder.units(), scratch);
}

// The units to keep beside the UTF-8 text of a name read as UTF-16 units (from an NTFS table): all of
// them where paths are UTF-16 and the text does not spell them (an unpaired surrogate), else none.
PlatformPath kept_units(std::u16string_view name);

}  // namespace vesk
