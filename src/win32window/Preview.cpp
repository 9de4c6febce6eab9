#include "win32window/Preview.h"

#include <cstring>

#include "win32window/WindowClass.h"

namespace win32window {

namespace {

constexpr wchar_t kClass[] = L"PellomarPreview";

// A device-independent bitmap holding the picture's pixels, or null when
// the system gives none.
HBITMAP DibOf(const platform::TBitmap& picture) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = picture.Width();
  info.bmiHeader.biHeight = picture.TopDown() ? -picture.Height() : picture.Height();
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap && bits) std::memcpy(bits, picture.Pixels(), picture.Size());
  return bitmap;
}

}  // namespace

TPreview::TPreview(HWND parent, std::wstring caption) : caption_(std::move(caption)) {
  // A size change draws the whole picture again: it is scaled to the new
  // size and centred anew, so no part of the old drawing may stay.
  static const bool registered = RegisterChildClass(kClass, WindowProcOf<TPreview>, CS_HREDRAW | CS_VREDRAW, IDC_ARROW);
  (void)registered;
  CreateWindowExW(0, kClass, caption_.c_str(), WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0, 0, 0, parent, nullptr,
                  GetModuleHandleW(nullptr), this);
}

TPreview::~TPreview() {
  if (handle_) DestroyWindow(handle_);
}

void TPreview::SetFont(HFONT font) {
  font_ = font;
  InvalidateRect(handle_, nullptr, FALSE);
}

void TPreview::Show(const platform::TBitmap* picture, const std::wstring& name) {
  bitmap_.Reset(picture ? DibOf(*picture) : nullptr);
  size_ = bitmap_ ? viewrules::TSize{picture->Width(), picture->Height()} : viewrules::TSize{};
  SetWindowTextW(handle_, bitmap_ ? name.c_str() : caption_.c_str());
  InvalidateRect(handle_, nullptr, FALSE);
}

RECT TPreview::DrawnRect() const {
  RECT client{};
  GetClientRect(handle_, &client);
  const viewrules::TSize drawn = viewrules::FitPicture(size_, {client.right, client.bottom});
  const LONG left = (client.right - drawn.Width) / 2, top = (client.bottom - drawn.Height) / 2;
  return {left, top, left + drawn.Width, top + drawn.Height};
}

LRESULT TPreview::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND: return 1;  // the paint covers every pixel
    case WM_PAINT: OnPaint(); return 0;
    default: break;
  }
  return DefWindowProcW(handle_, message, wParam, lParam);
}

void TPreview::OnPaint() {
  const platform::TPaintDC paint(handle_);
  const HDC dc = paint.Get();
  RECT client;
  GetClientRect(handle_, &client);
  if (!bitmap_) {
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    const platform::TSelectObject font(dc, font_);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    DrawTextW(dc, caption_.c_str(), int(caption_.size()), &client,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    return;
  }
  const RECT drawn = DrawnRect();
  // The background around the picture only, so that it does not flicker.
  const int saved = SaveDC(dc);
  ExcludeClipRect(dc, drawn.left, drawn.top, drawn.right, drawn.bottom);
  FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
  RestoreDC(dc, saved);
  const platform::TMemoryDC memory(dc);
  const platform::TSelectObject picture(memory.Get(), bitmap_.Get());
  // Every source pixel counts towards the scaled one, as a photo viewer
  // scales; HALFTONE wants the brush origin set after it.
  SetStretchBltMode(dc, HALFTONE);
  SetBrushOrgEx(dc, 0, 0, nullptr);
  StretchBlt(dc, drawn.left, drawn.top, drawn.right - drawn.left, drawn.bottom - drawn.top, memory.Get(), 0, 0,
             size_.Width, size_.Height, SRCCOPY);
}

}  // namespace win32window
