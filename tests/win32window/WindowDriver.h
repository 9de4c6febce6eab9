// Drives a TfrmMain the way a user and the system do: through its message
// loop and the controls' own messages, mouse clicks and key presses.
#pragma once

#include <windows.h>
// After windows.h:
#include <commctrl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "win32window/MainForm.h"

class TWindowDriver {
 public:
  // The window on folder (argument 1, when not empty), shown, with its first
  // load run. File-manager requests are recorded, not started.
  explicit TWindowDriver(const std::wstring& folder,
                         win32window::TWindowTexts texts = win32window::DefaultWindowTexts()) {
    std::vector<std::wstring> arguments{L"pellomar.exe"};
    if (!folder.empty()) arguments.push_back(folder);
    // Wine starts the desktop that windows open in with the first window of
    // a process; under load that start may miss the first window, so one
    // failed creation is tried once more.
    try {
      form_ = std::make_unique<win32window::TfrmMain>(arguments, texts);
    } catch (const std::runtime_error&) {
      Sleep(1000);
      form_ = std::make_unique<win32window::TfrmMain>(arguments, std::move(texts));
    }
    form_->SetShellLauncher([this](HWND, const win32window::TShellRequest& request) { Requests.push_back(request); });
    ShowWindow(form_->Handle(), SW_SHOW);
    SetForegroundWindow(form_->Handle());
    WaitForLoads(1);
  }

  win32window::TfrmMain& Form() { return *form_; }
  HWND List() const { return form_->lstMain(); }
  HWND Header() const { return reinterpret_cast<HWND>(SendMessageW(List(), LVM_GETHEADER, 0, 0)); }

  // Delivers whatever is queued, as the program's message loop does.
  void Pump() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (form_->PreTranslateMessage(message)) continue;
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }

  // Runs the message loop until count load cycles have ended in all.
  void WaitForLoads(int count) {
    const ULONGLONG deadline = GetTickCount64() + 20000;
    while (form_->LoadsCompleted() < count && GetTickCount64() < deadline) {
      Pump();
      Sleep(1);
    }
    ASSERT_GE(form_->LoadsCompleted(), count) << "the load did not end";
    Pump();
  }

  int RowCount() const { return int(SendMessageW(List(), LVM_GETITEMCOUNT, 0, 0)); }
  int SelectedRow() const { return int(SendMessageW(List(), LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED)); }
  int SelectedCount() const { return int(SendMessageW(List(), LVM_GETSELECTEDCOUNT, 0, 0)); }

  std::wstring Text(int row, int column) const {
    wchar_t buffer[1024] = {};
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = buffer;
    item.cchTextMax = int(std::size(buffer));
    SendMessageW(List(), LVM_GETITEMTEXTW, WPARAM(row), reinterpret_cast<LPARAM>(&item));
    return buffer;
  }

  // The texts of column, row by row.
  std::vector<std::wstring> Column(int column) const {
    std::vector<std::wstring> texts;
    for (int row = 0; row < RowCount(); ++row) texts.push_back(Text(row, column));
    return texts;
  }

  // The header's sort arrow flags of column.
  int Arrow(int column) const {
    HDITEMW item{};
    item.mask = HDI_FORMAT;
    SendMessageW(Header(), HDM_GETITEMW, WPARAM(column), reinterpret_cast<LPARAM>(&item));
    return item.fmt & (HDF_SORTUP | HDF_SORTDOWN);
  }

  // A click of the mouse on the title of column.
  void ClickColumn(int column) {
    RECT rect{}, visible{};
    SendMessageW(Header(), HDM_GETITEMRECT, WPARAM(column), reinterpret_cast<LPARAM>(&rect));
    // A title beyond the list's right edge is scrolled into view first, as
    // a user would.
    GetClientRect(Header(), &visible);
    if (rect.right > visible.right) {
      SendMessageW(List(), LVM_SCROLL, WPARAM(rect.right - visible.right), 0);
      SendMessageW(Header(), HDM_GETITEMRECT, WPARAM(column), reinterpret_cast<LPARAM>(&rect));
    }
    const LPARAM at = MAKELPARAM((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    SendMessageW(Header(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(Header(), WM_LBUTTONUP, 0, at);
    Pump();
  }

  // The list's client point in the middle of row's file name, or below the
  // last row for row == RowCount().
  LPARAM RowPoint(int row) const {
    RECT rect{};
    rect.left = LVIR_LABEL;
    const int at = row < RowCount() ? row : RowCount() - 1;
    SendMessageW(List(), LVM_GETITEMRECT, WPARAM(at), reinterpret_cast<LPARAM>(&rect));
    const int height = rect.bottom - rect.top;
    const int y = (rect.top + rect.bottom) / 2 + (row < RowCount() ? 0 : 2 * height);
    return MAKELPARAM(rect.left + 4, y);
  }

  void ClickRow(int row) {
    SendMessageW(List(), WM_LBUTTONDOWN, MK_LBUTTON, RowPoint(row));
    SendMessageW(List(), WM_LBUTTONUP, 0, RowPoint(row));
    Pump();
  }

  void DoubleClickRow(int row) {
    ClickRow(row);
    SendMessageW(List(), WM_LBUTTONDBLCLK, MK_LBUTTON, RowPoint(row));
    SendMessageW(List(), WM_LBUTTONUP, 0, RowPoint(row));
    Pump();
  }

  // A key pressed and released on the control that has the focus.
  void PressKey(WORD key, bool shift = false) {
    HWND target = GetFocus();
    if (!target) target = form_->Handle();
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    if (shift) {
      keys[VK_SHIFT] = 0x80;
      SetKeyboardState(keys);
    }
    PostMessageW(target, WM_KEYDOWN, key, 1);
    PostMessageW(target, WM_KEYUP, key, LPARAM(0xC0000001));
    Pump();
    if (shift) {
      keys[VK_SHIFT] = 0;
      SetKeyboardState(keys);
    }
  }

  // The preview's own bitmap, or null.
  HBITMAP Preview() const {
    return reinterpret_cast<HBITMAP>(SendMessageW(form_->imgView(), STM_GETIMAGE, IMAGE_BITMAP, 0));
  }
  SIZE PreviewSize() const {
    BITMAP info{};
    if (!Preview() || !GetObjectW(Preview(), sizeof(info), &info)) return {0, 0};
    return {info.bmWidth, info.bmHeight};
  }

  // A control's width in its parent's client area.
  static int Width(HWND control) {
    RECT rect{};
    GetWindowRect(control, &rect);
    return rect.right - rect.left;
  }

  std::vector<win32window::TShellRequest> Requests;

 private:
  std::unique_ptr<win32window::TfrmMain> form_;
};
