#include "core/name_units.h"

#include "core/unicode.h"

namespace vesk {

PlatformPathView name_units(std::string_view text, PlatformPathView units, PlatformPath& scratch) {
    if (!units.empty()) return units;
#ifdef _WIN32
    scratch.clear();  // keeps its capacity: the history and the scan convert name after name
    append_utf8_as_utf16(scratch, text);
    return scratch;
#else
    (void)scratch;
    return text;  // a well-formed name is its own bytes: no copy
#endif
}

PlatformPath kept_units(std::u16string_view name) {
#ifdef _WIN32
    if (has_unpaired_surrogate(name)) return PlatformPath(name.begin(), name.end());
#else
    (void)name;
#endif
    return {};
}

}  // namespace vesk
