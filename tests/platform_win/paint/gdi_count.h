#pragma once
// How many GDI objects a test process holds, measured two ways.

#include <windows.h>

#include <cstddef>
#include <vector>

#include "platform_win/paint/gdi_handles.h"

namespace vesk::testing {

using paint::unique_brush;

inline DWORD gdi_objects() {
    return GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
}

// Wine's GetGuiResources always answers 0, so the objects still alive are also measured the other way
// round: how many more the process can create before GDI refuses (its quota minus what is alive).
inline std::size_t gdi_headroom() {
    std::vector<unique_brush> all;
    all.reserve(70000);
    while (all.size() < 200000) {
        unique_brush b(CreateSolidBrush(RGB(1, 2, 3)));
        if (!b) break;
        all.push_back(std::move(b));
    }
    return all.size();
}

}  // namespace vesk::testing
