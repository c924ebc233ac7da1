#pragma once
// The window's seven fonts, created for one DPI. The only long-lived GDI objects of the program: the
// window owns one set, replaces it whole on a DPI change and deletes it when it is destroyed.

#include <windows.h>

#include <cstdint>

#include "platform_win/paint/gdi_handles.h"

// <rpcndr.h> defines `small` as `char`, which would rename the font below.
#ifdef small
#undef small
#endif

namespace vesk::paint {

struct Fonts {
    unique_font body;
    unique_font body_strong;
    unique_font small;
    unique_font heading;
    unique_font title;
    unique_font hero;
    unique_font subtitle;
};

// The set for max(dpi, 48). A font the system cannot create stays null; painting with it falls back to
// the DC's current font.
Fonts create_fonts(std::uint32_t dpi);

// Deletes every font of the set, leaving null handles. Replacing a set by assignment deletes the old one
// after the new one exists, which is the order a DPI change needs.
void destroy_fonts(Fonts& fonts) noexcept;

}  // namespace vesk::paint
