// The screenshot preview, a child window of its own: it keeps one copy of
// the picture it shows, drawn whole, scaled down to fit and centred, and
// says its caption while it has none.
#pragma once

#include <windows.h>

#include <string>

#include "platform/bitmap.h"
#include "platform/win32_scoped.h"
#include "savedata/ViewRules.h"

namespace win32window {

class TPreview {
 public:
  TPreview(HWND parent, std::wstring caption);
  ~TPreview();
  TPreview(const TPreview&) = delete;
  TPreview& operator=(const TPreview&) = delete;

  HWND Handle() const { return handle_; }
  void SetFont(HFONT font);

  // Shows a copy of picture (null for none); name becomes the window's text
  // for assistive technology while the picture shows.
  void Show(const platform::TBitmap* picture, const std::wstring& name);

  const std::wstring& Caption() const { return caption_; }
  bool HasPicture() const { return bool(bitmap_); }
  // The picture's own size, and where in the client area it is drawn.
  viewrules::TSize PictureSize() const { return size_; }
  RECT DrawnRect() const;

 private:
  template <typename T>
  friend LRESULT CALLBACK WindowProcOf(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void OnPaint();

  HWND handle_ = nullptr;
  std::wstring caption_;
  HFONT font_ = nullptr;  // the window's, not owned
  platform::TGdiObject<HBITMAP> bitmap_;
  viewrules::TSize size_;
};

}  // namespace win32window
