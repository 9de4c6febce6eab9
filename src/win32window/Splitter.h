// The bar between the list and the preview, a child window of its own
// (Win32 has no splitter control): it captures the mouse while dragged and
// tells its owner where the user wants it.
#pragma once

#include <windows.h>

#include <functional>

namespace win32window {

class TSplitter {
 public:
  // Where the user drags the splitter: its left edge, in its parent's
  // client coordinates. The owner lays the panes out; the splitter moves
  // with them.
  using TDragged = std::function<void(int left)>;

  TSplitter(HWND parent, TDragged dragged);
  ~TSplitter();
  TSplitter(const TSplitter&) = delete;
  TSplitter& operator=(const TSplitter&) = delete;

  HWND Handle() const { return handle_; }

 private:
  template <typename T>
  friend LRESULT CALLBACK WindowProcOf(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void OnMouseDown(int x);
  void OnMouseMove(POINT point);
  void OnPaint();

  HWND handle_ = nullptr;
  TDragged dragged_;
  // Where in the splitter the drag took hold of it, or -1 while none runs.
  int grip_ = -1;
};

}  // namespace win32window
