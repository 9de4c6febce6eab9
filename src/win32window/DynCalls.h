// The system functions newer than the oldest Windows the window runs on,
// looked up once at run time: each is null where the system lacks it, and
// its caller falls back to what the older systems offer.
#pragma once

#include <windows.h>

namespace win32window {

struct TDynCalls {
  // Windows 10 1607 and later (user32).
  UINT(WINAPI* GetDpiForWindow)(HWND window) = nullptr;
  BOOL(WINAPI* AdjustWindowRectExForDpi)(RECT* rect, DWORD style, BOOL menu, DWORD exStyle, UINT dpi) = nullptr;
  int(WINAPI* GetSystemMetricsForDpi)(int index, UINT dpi) = nullptr;
};

// The table, filled on first use.
const TDynCalls& DynCalls();

}  // namespace win32window
