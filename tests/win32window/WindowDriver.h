// Drives a TfrmMain the way a user and the system do: through its message
// loop and the controls' own messages, mouse clicks and key presses, and
// through the system's input (SendInput) where the way the input arrives
// matters.
#pragma once

#include <windows.h>
// After windows.h:
#include <commctrl.h>
#include <gtest/gtest.h>
#include <windowsx.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "win32window/MainForm.h"

class TWindowDriver {
 public:
  // The window on folder (argument 1, when not empty), shown, with its first
  // load run. File-manager requests are recorded, not started.
  // adjust, when given, sets the window's test hooks before its first load.
  explicit TWindowDriver(const std::wstring& folder,
                         win32window::TWindowTexts texts = win32window::DefaultWindowTexts(),
                         const std::function<void(win32window::TfrmMain&)>& adjust = nullptr) {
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
    if (adjust) adjust(*form_);
    form_->SetFileManagerOpener(
        [this](HWND, const win32window::TShellRequest& request) { Requests.push_back(request); });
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

  // The size of the picture the preview holds, 0 x 0 for none.
  SIZE PreviewSize() const {
    const viewrules::TSize size = form_->Preview().PictureSize();
    return {size.Width, size.Height};
  }

  // Runs the message loop until done() holds or seconds have passed; done()
  // at the end.
  bool PumpUntil(const std::function<bool()>& done, int seconds = 20) {
    const ULONGLONG deadline = GetTickCount64() + ULONGLONG(seconds) * 1000;
    while (!done() && GetTickCount64() < deadline) {
      Pump();
      Sleep(5);
    }
    Pump();
    return done();
  }

  // A key pressed and released on the keyboard: the system decides which
  // window gets it and as which message.
  void TypeKey(WORD key) {
    INPUT inputs[2] = {};
    for (INPUT& input : inputs) {
      input.type = INPUT_KEYBOARD;
      input.ki.wVk = key;
    }
    inputs[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, inputs, sizeof(INPUT));
    PumpFor(100);
  }

  // Keys pressed on the keyboard in their order and released the other way
  // round (a chord such as Ctrl+C), all in one go.
  void TypeKeys(std::initializer_list<WORD> keys) {
    std::vector<INPUT> inputs;
    for (const WORD key : keys) inputs.push_back(KeyInput(key, 0));
    for (auto key = std::rbegin(keys); key != std::rend(keys); ++key) inputs.push_back(KeyInput(*key, KEYEVENTF_KEYUP));
    SendInput(UINT(inputs.size()), inputs.data(), sizeof(INPUT));
    PumpFor(150);
  }

  // A click of the right mouse button at a point of the screen: the move,
  // the press and the release in one go, as a control that follows the
  // button in a loop of its own waits for the release.
  void RightClick(POINT at) {
    INPUT inputs[3] = {MouseInput(at, 0), MouseInput(at, MOUSEEVENTF_RIGHTDOWN), MouseInput(at, MOUSEEVENTF_RIGHTUP)};
    SendInput(3, inputs, sizeof(INPUT));
    PumpFor(150);
  }

  // row's point of RowPoint on the screen.
  POINT ScreenPointOfRow(int row) const {
    const LPARAM at = RowPoint(row);
    POINT point{GET_X_LPARAM(at), GET_Y_LPARAM(at)};
    ClientToScreen(List(), &point);
    return point;
  }

  // The mouse pressed at from, moved to to in steps and released there, in
  // screen coordinates.
  void DragMouse(POINT from, POINT to) {
    MoveMouse(from, 0);
    MoveMouse(from, MOUSEEVENTF_LEFTDOWN);
    for (int step = 1; step <= 4; ++step)
      MoveMouse({from.x + (to.x - from.x) * step / 4, from.y + (to.y - from.y) * step / 4}, 0);
    MoveMouse(to, MOUSEEVENTF_LEFTUP);
  }

  // The client area of window as the screen shows it, pixel by pixel
  // (0x00RRGGBB), row by row from the top; with whole, the window with its
  // frame and borders.
  static std::vector<std::uint32_t> Capture(HWND window, SIZE& size, bool whole = false) {
    RECT client{};
    if (whole) {
      GetWindowRect(window, &client);
      OffsetRect(&client, -client.left, -client.top);
    } else {
      GetClientRect(window, &client);
    }
    size = {client.right, client.bottom};
    std::vector<std::uint32_t> pixels(std::size_t(size.cx) * std::size_t(size.cy));
    if (pixels.empty()) return pixels;
    HDC screen = whole ? GetWindowDC(window) : GetDC(window);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = size.cx;
    info.bmiHeader.biHeight = -size.cy;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, size.cx, size.cy, screen, 0, 0, SRCCOPY);
    GdiFlush();
    const auto* source = static_cast<const std::uint32_t*>(bits);
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = source[i] & 0xFFFFFF;
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(window, screen);
    return pixels;
  }

  // The message loop for milliseconds.
  void PumpFor(int milliseconds) {
    const ULONGLONG until = GetTickCount64() + ULONGLONG(milliseconds);
    while (GetTickCount64() < until) {
      Pump();
      Sleep(5);
    }
    Pump();
  }

  // The tooltip the list gives row (its cell in column when that is above
  // 0), as the list asks its parent for it.
  std::wstring InfoTip(int row, int column = 0) {
    wchar_t text[256] = L"unchanged";
    NMLVGETINFOTIPW info{};
    info.hdr.hwndFrom = List();
    info.hdr.idFrom = UINT_PTR(GetDlgCtrlID(List()));
    info.hdr.code = LVN_GETINFOTIPW;
    info.pszText = text;
    info.cchTextMax = int(std::size(text));
    info.iItem = row;
    info.iSubItem = column;
    SendMessageW(form_->Handle(), WM_NOTIFY, info.hdr.idFrom, reinterpret_cast<LPARAM>(&info));
    return text;
  }

  // A control's width in its parent's client area.
  static int Width(HWND control) {
    RECT rect{};
    GetWindowRect(control, &rect);
    return rect.right - rect.left;
  }

  std::vector<win32window::TShellRequest> Requests;

 private:
  static INPUT KeyInput(WORD key, DWORD flags) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    // The Menu key is one of the keys of the extended keyboard.
    input.ki.dwFlags = flags | (key == VK_APPS ? KEYEVENTF_EXTENDEDKEY : 0);
    return input;
  }

  static INPUT MouseInput(POINT to, DWORD button) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    // Absolute coordinates run from 0 to 65535 over the screen; the middle
    // of a pixel, so that rounding keeps it.
    input.mi.dx = LONG((to.x * 65536 + 32768) / width);
    input.mi.dy = LONG((to.y * 65536 + 32768) / height);
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | button;
    return input;
  }

  void MoveMouse(POINT to, DWORD button) {
    INPUT input = MouseInput(to, button);
    SendInput(1, &input, sizeof(INPUT));
    PumpFor(50);
  }

  std::unique_ptr<win32window::TfrmMain> form_;
};
