#pragma once
// The light or dark title bar, drawn by the Desktop Window Manager.

#include <windows.h>

namespace vesk::paint {

// The signature of DwmSetWindowAttribute, so tests can watch the calls.
using SetWindowAttributeFn = HRESULT(WINAPI*)(HWND, DWORD, LPCVOID, DWORD);

// Asks for a dark (or light) title bar. Older Windows 10 builds know the attribute by another number,
// which is tried when the current one is refused; a refusal of both leaves the default title bar.
void apply_frame_theme(HWND window, bool dark) noexcept;
void apply_frame_theme(HWND window, bool dark, SetWindowAttributeFn set_attribute) noexcept;

}  // namespace vesk::paint
