// The window procedure of a window class whose windows are each one C++
// object: the object is handed to CreateWindowExW as its creation
// parameter, kept in the window's user data, and given every message.
#pragma once

#include <windows.h>

namespace win32window {

// T has: HWND handle_, set here for as long as the window lives (null
// after WM_NCDESTROY); LRESULT OnMessage(UINT, WPARAM, LPARAM), which gives
// DefWindowProcW what it does not handle. T befriends this function.
template <typename T>
LRESULT CALLBACK WindowProcOf(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* created = static_cast<T*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    created->handle_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(created));
  }
  auto* self = reinterpret_cast<T*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!self) return DefWindowProcW(window, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    const LRESULT result = self->OnMessage(message, wParam, lParam);
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    self->handle_ = nullptr;
    return result;
  }
  return self->OnMessage(message, wParam, lParam);
}

// Registers a class of child windows drawn by their own procedure.
inline bool RegisterChildClass(const wchar_t* name, WNDPROC procedure, UINT style, const wchar_t* cursor) {
  WNDCLASSEXW type{};
  type.cbSize = sizeof(type);
  type.style = style;
  type.lpfnWndProc = procedure;
  type.hInstance = GetModuleHandleW(nullptr);
  type.hCursor = LoadCursorW(nullptr, cursor);
  type.lpszClassName = name;
  return RegisterClassExW(&type) != 0;
}

}  // namespace win32window
