// A save handed to other programs as the file itself: on the clipboard
// (so that a paste into Explorer copies it) and as the data a drag carries.
// Pellomar only ever offers a copy: the save is never moved or deleted.
#pragma once

#include <windows.h>
// After windows.h:
#include <ole2.h>

#include <functional>
#include <string>
#include <utility>

namespace win32window {

// The shell's list of dropped files (CF_HDROP) naming the one file path: a
// DROPFILES of wide names in moveable global memory, for the clipboard; null
// when there is no memory for it.
HGLOBAL FileDropMemory(const std::wstring& path);

// The clipboard, owned by owner: the file path (CF_HDROP, with "Preferred
// DropEffect" saying copy) and text as CF_UNICODETEXT. False when the
// clipboard could not be had.
bool CopyFileToClipboard(HWND owner, const std::wstring& path, const std::wstring& text);
// The clipboard: text alone.
bool CopyTextToClipboard(HWND owner, const std::wstring& text);

// A reference to a COM object, released at its end.
template <typename T>
class TComRef {
 public:
  TComRef() = default;
  explicit TComRef(T* object) : object_(object) {}
  ~TComRef() {
    if (object_) object_->Release();
  }
  TComRef(TComRef&& other) noexcept : object_(other.object_) { other.object_ = nullptr; }
  TComRef& operator=(TComRef&& other) noexcept {
    std::swap(object_, other.object_);
    return *this;
  }
  TComRef(const TComRef&) = delete;
  TComRef& operator=(const TComRef&) = delete;
  T* Get() const { return object_; }
  T** Put() { return &object_; }
  explicit operator bool() const { return object_ != nullptr; }

 private:
  T* object_ = nullptr;
};

// The shell's own data object for the file path (CF_HDROP among its
// formats, as Explorer's drags carry it), with "Preferred DropEffect" saying
// copy; null when the shell cannot name the file.
TComRef<IDataObject> FileDataObject(const std::wstring& path);

// What a drag out of the list offers: only a copy.
inline constexpr DWORD kDragEffects = DROPEFFECT_COPY;

// Runs a drag of data with the effects allowed; the window's default is
// DoDragDrop with a drop source that follows the left mouse button and Esc.
// Tests put their own in.
using TDragDrop = std::function<void(IDataObject* data, DWORD effects)>;
void DragThroughOle(IDataObject* data, DWORD effects);

}  // namespace win32window
