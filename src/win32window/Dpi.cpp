/*
 * Finds a window's resolution, outer size and place on the monitor, with the newer per-monitor
 * calls from DynCalls where they exist and succeed, and the older system calls otherwise.
 */
#include "win32window/Dpi.h"

#include <algorithm>

#include "platform/win32_scoped.h"
#include "win32window/DynCalls.h"

namespace win32window {

UINT DpiOfWindow(HWND window) {
  if (window && DynCalls().GetDpiForWindow) {
    // A result of 0 is a failure and goes on to the screen's value below.
    if (const UINT dpi = DynCalls().GetDpiForWindow(window)) return dpi;
  }
  const platform::TWindowDC screen(nullptr);
  const int dpi = screen.Get() ? GetDeviceCaps(screen.Get(), LOGPIXELSY) : 0;
  return dpi > 0 ? UINT(dpi) : 96;
}

SIZE FrameSize(int width, int height, DWORD style, DWORD exStyle, UINT dpi) {
  RECT frame{0, 0, width, height};
  // The frame's borders and caption at the window's own resolution where
  // the system can tell them, else at the system's.
  if (!DynCalls().AdjustWindowRectExForDpi || !DynCalls().AdjustWindowRectExForDpi(&frame, style, FALSE, exStyle, dpi))
    AdjustWindowRectEx(&frame, style, FALSE, exStyle);
  return {frame.right - frame.left, frame.bottom - frame.top};
}

RECT FitToWorkArea(const RECT& frame, const RECT& work) {
  const LONG width = std::min(frame.right - frame.left, work.right - work.left);
  const LONG height = std::min(frame.bottom - frame.top, work.bottom - work.top);
  // The size is cut first, so that work.right - width is not left of work.left, as std::clamp
  // requires. In a work area from 0 to 1000, a frame from 900 to 1200 keeps its width of 300 and
  // moves to 700.
  const LONG left = std::clamp(frame.left, work.left, work.right - width);
  const LONG top = std::clamp(frame.top, work.top, work.bottom - height);
  return {left, top, left + width, top + height};
}

RECT WorkAreaOf(HWND window) {
  MONITORINFO monitor{};
  monitor.cbSize = sizeof(monitor);
  if (GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor)) return monitor.rcWork;
  RECT work{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  return work;
}

}  // namespace win32window
