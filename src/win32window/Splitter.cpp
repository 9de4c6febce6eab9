/*
 * Turns a mouse drag on a child window into positions reported to a callback. A button press notes
 * the grip offset and captures the mouse, moves then report the wanted left edge, and release or
 * loss of capture ends the drag.
 */
#include "win32window/Splitter.h"

#include <windowsx.h>

#include "platform/win32_scoped.h"
#include "win32window/WindowClass.h"

namespace win32window {

namespace {

constexpr wchar_t kClass[] = L"PellomarSplitter";

}  // namespace

TSplitter::TSplitter(HWND parent, TDragged dragged) : dragged_(std::move(dragged)) {
  static const bool registered = RegisterChildClass(kClass, WindowProcOf<TSplitter>, 0, IDC_SIZEWE);
  (void)registered;
  // The returned handle is not kept: WindowProcOf stores it in handle_ during WM_NCCREATE, using
  // the this pointer passed here.
  CreateWindowExW(0, kClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0, 0, 0, parent, nullptr,
                  GetModuleHandleW(nullptr), this);
}

TSplitter::~TSplitter() {
  // Already null if the parent's destruction took the window along, since WM_NCDESTROY clears it.
  if (handle_) DestroyWindow(handle_);
}

LRESULT TSplitter::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_LBUTTONDOWN: OnMouseDown(GET_X_LPARAM(lParam)); return 0;
    case WM_MOUSEMOVE: OnMouseMove({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}); return 0;
    case WM_LBUTTONUP:
      if (GetCapture() == handle_) ReleaseCapture();
      grip_ = -1;
      return 0;
    case WM_CAPTURECHANGED: grip_ = -1; return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: OnPaint(); return 0;
    default: break;
  }
  return DefWindowProcW(handle_, message, wParam, lParam);
}

void TSplitter::OnMouseDown(int x) {
  grip_ = x;
  SetCapture(handle_);
}

void TSplitter::OnMouseMove(POINT point) {
  if (grip_ < 0 || GetCapture() != handle_) return;
  // The pointer's place in the parent, less where the splitter was gripped.
  MapWindowPoints(handle_, GetParent(handle_), &point, 1);
  // Gripped at x 3 with the pointer now at 203 in the parent, the left edge belongs at 200.
  if (dragged_) dragged_(point.x - grip_);
}

void TSplitter::OnPaint() {
  const platform::TPaintDC paint(handle_);
  RECT client;
  GetClientRect(handle_, &client);
  FillRect(paint.Get(), &client, GetSysColorBrush(COLOR_BTNFACE));
  DrawEdge(paint.Get(), &client, BDR_RAISEDINNER, BF_LEFT | BF_RIGHT);
}

}  // namespace win32window
