#include "win32window/FocusFrame.h"

// After windows.h:
#include <commctrl.h>

#include "win32window/Dpi.h"

namespace win32window {

namespace {

constexpr UINT_PTR kSubclassId = 0x464F4355;  // any number of this file's own

void DrawFrame(HWND control, UINT dpi) {
  RECT frame{};
  GetWindowRect(control, &frame);
  OffsetRect(&frame, -frame.left, -frame.top);
  // Over the outer edge: a list's border, a button's own edge.
  HDC dc = GetWindowDC(control);
  if (!dc) return;
  const HBRUSH brush = GetSysColorBrush(COLOR_HIGHLIGHT);
  for (int ring = 0; ring < Scale(kFocusFrameWidth, dpi); ++ring) {
    FrameRect(dc, &frame, brush);
    InflateRect(&frame, -1, -1);
  }
  ReleaseDC(control, dc);
}

LRESULT CALLBACK FrameProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data) {
  const LRESULT result = DefSubclassProc(control, message, wParam, lParam);
  switch (message) {
    case WM_PAINT:
    case WM_NCPAINT:
      if (GetFocus() == control) DrawFrame(control, *reinterpret_cast<const UINT*>(data));
      break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      // Drawn again whole: the frame comes or goes with the control's own
      // focus marks.
      RedrawWindow(control, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ERASE);
      break;
    case WM_NCDESTROY: RemoveWindowSubclass(control, FrameProc, kSubclassId); break;
    default: break;
  }
  return result;
}

}  // namespace

void AddFocusFrame(HWND control, const UINT* dpi) {
  SetWindowSubclass(control, FrameProc, kSubclassId, reinterpret_cast<DWORD_PTR>(dpi));
}

}  // namespace win32window
