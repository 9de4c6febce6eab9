// A focus that can be seen: a control given a focus frame draws a frame in
// the system's highlight colour over its outer edge while it has the focus.
// The system's own focus marks (a dotted line around a button's text, one
// around a list's focused row) are thin and hidden until the keyboard is
// used; this one shows on the control as a whole, from the start.
#pragma once

#include <windows.h>

namespace win32window {

// The frame's width at 96 DPI.
inline constexpr int kFocusFrameWidth = 2;

// Gives control the frame, kFocusFrameWidth scaled to dpi (read when the
// frame is drawn, so that it follows a change of resolution).
void AddFocusFrame(HWND control, const UINT* dpi);

}  // namespace win32window
