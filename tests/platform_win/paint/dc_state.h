/*
 * Takes a snapshot of a device context's selected objects, text colour, background mode, current
 * position and clipping, so that one taken before a drawing call can be compared with one taken
 * after it. Handles are compared by identity, and the snapshot owns none of them. The stream
 * operator spells out the values for a failed comparison.
 */
#pragma once
// What a drawing call must leave as it found it in a DC.

#include <windows.h>

#include <ostream>

#include "platform_win/paint/gdi_handles.h"

namespace vesk::testing {

struct DcState {
    HGDIOBJ font, pen, brush;
    COLORREF text_color;
    int background_mode;
    POINT position;
    int clip_kind;  // 1 with a clip region, 0 without

    static DcState of(HDC dc) {
        DcState s{};
        s.font = GetCurrentObject(dc, OBJ_FONT);
        s.pen = GetCurrentObject(dc, OBJ_PEN);
        s.brush = GetCurrentObject(dc, OBJ_BRUSH);
        s.text_color = GetTextColor(dc);
        s.background_mode = GetBkMode(dc);
        GetCurrentPositionEx(dc, &s.position);
        // GetClipRgn copies into a region that must already exist, hence the empty probe. A
        // clip_kind of -1 means that the call failed or the probe could not be created.
        const paint::unique_region probe(CreateRectRgn(0, 0, 0, 0));
        s.clip_kind = probe ? GetClipRgn(dc, probe.get()) : -1;
        return s;
    }
    friend bool operator==(const DcState& a, const DcState& b) {
        return a.font == b.font && a.pen == b.pen && a.brush == b.brush && a.text_color == b.text_color &&
               a.background_mode == b.background_mode && a.position.x == b.position.x &&
               a.position.y == b.position.y && a.clip_kind == b.clip_kind;
    }
    friend std::ostream& operator<<(std::ostream& os, const DcState& s) {
        return os << "font " << s.font << " pen " << s.pen << " brush " << s.brush << " text " << std::hex
                  << s.text_color << std::dec << " bk " << s.background_mode << " at " << s.position.x << ','
                  << s.position.y << " clip " << s.clip_kind;
    }
};

}  // namespace vesk::testing
