// Sizes are written at 96 DPI and scaled by the window's resolution; the
// window's frame stays within its monitor's work area.
#pragma once

#include <windows.h>

namespace win32window {

// The window's resolution where the system tells it per monitor (Windows
// 10 and later), else the screen's; 96 when neither says.
UINT DpiOfWindow(HWND window);

// pixels at 96 DPI, at dpi.
inline int Scale(int pixels, UINT dpi) { return MulDiv(pixels, int(dpi), 96); }

// The outer size of a window of style and exStyle whose client area is
// width x height pixels at dpi.
SIZE FrameSize(int width, int height, DWORD style, DWORD exStyle, UINT dpi);

// frame moved and shrunk as little as needed to lie within work: no larger
// than the work area, and no edge beyond it.
RECT FitToWorkArea(const RECT& frame, const RECT& work);

// The work area (the monitor less the taskbar) of the monitor that holds
// most of window.
RECT WorkAreaOf(HWND window);

}  // namespace win32window
