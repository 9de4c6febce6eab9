#include "win32window/MainForm.h"

// After windows.h:
#include <windowsx.h>

#include <algorithm>
#include <optional>
#include <stdexcept>

#include "platform/win32_wide.h"
#include "savelist/ViewRules.h"
#include "win32window/Dpi.h"
#include "win32window/FocusFrame.h"
#include "win32window/WindowClass.h"

namespace win32window {

namespace {

constexpr wchar_t kFormClass[] = L"TfrmMain";
constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
constexpr DWORD kExStyle = WS_EX_CONTROLPARENT;

// Control identifiers, for WM_COMMAND and WM_NOTIFY.
constexpr int kPathButtonId = 1;
constexpr int kListId = 2;
// The cycle's timers are the window's timers from this identifier on.
constexpr UINT_PTR kFirstTimer = 100;

// The window definition at 96 DPI.
constexpr int kClientWidth = 744;
constexpr int kClientHeight = 409;
constexpr int kPathPanelHeight = 33;
constexpr int kLabelLeft = 8, kLabelTop = 8, kLabelHeight = 17;
constexpr int kLabelRightGap = 53;  // from the label's right edge to the window's
constexpr int kButtonWidth = 48, kButtonHeight = 26, kButtonTop = 2, kButtonRightGap = 2;
constexpr int kStatusHeight = 20;
// The definition's font: "MS Shell Dlg", 8 points, which is 11 pixels at 96 DPI.
constexpr int kFontHeight = -11;

constexpr UINT kEventMessages[] = {TfrmMain::WM_DOLOAD, TfrmMain::WM_LOADNEWS, TfrmMain::WM_SCREENSHOTREAD,
                                   TfrmMain::WM_FOLDERCHANGED};

void MoveControl(HWND control, int left, int top, int width, int height) {
  SetWindowPos(control, nullptr, left, top, std::max(width, 0), std::max(height, 0), SWP_NOZORDER | SWP_NOACTIVATE);
}

bool KeyHeld(int key) { return (GetKeyState(key) & 0x8000) != 0; }

// A menu of the system's, destroyed at its end.
class TMenu {
 public:
  TMenu() : menu_(CreatePopupMenu()) {}
  ~TMenu() {
    if (menu_) DestroyMenu(menu_);
  }
  TMenu(const TMenu&) = delete;
  TMenu& operator=(const TMenu&) = delete;
  HMENU Get() const { return menu_; }

 private:
  HMENU menu_;
};

}  // namespace

UINT TrackRowMenu(HWND owner, HMENU menu, POINT at) {
  return UINT(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, at.x, at.y, 0, owner, nullptr));
}

RECT DefinitionFrame(UINT dpi, POINT at, const RECT& work) {
  const SIZE frame = FrameSize(Scale(kClientWidth, dpi), Scale(kClientHeight, dpi), kStyle, kExStyle, dpi);
  return FitToWorkArea({at.x, at.y, at.x + frame.cx, at.y + frame.cy}, work);
}

TfrmMain::TfrmMain(const std::vector<platform::TNativeString>& arguments, TWindowTexts texts)
    : FTexts(std::move(texts)) {
  static const bool registered = [] {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&controls);
    WNDCLASSEXW form{};
    form.cbSize = sizeof(form);
    form.lpfnWndProc = WindowProcOf<TfrmMain>;
    form.hInstance = instance;
    form.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    form.hbrBackground = HBRUSH(COLOR_BTNFACE + 1);
    form.hIcon = LoadIconW(instance, L"IDI_ICON1");
    form.hIconSm = HICON(LoadImageW(instance, L"IDI_ICON1", IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                    GetSystemMetrics(SM_CYSMICON), 0));
    form.lpszClassName = kFormClass;
    return RegisterClassExW(&form) != 0;
  }();
  (void)registered;
  // The cycle calls on the window only from FormCreate on.
  FCycle = std::make_unique<TLoadCycle>(*this, FCycleTexts);
  FDpi = DpiOfWindow(nullptr);
  const SIZE frame = FrameSize(Scaled(kClientWidth), Scaled(kClientHeight), kStyle, kExStyle, FDpi);
  CreateWindowExW(kExStyle, kFormClass, FTexts.Caption.c_str(), kStyle, CW_USEDEFAULT, CW_USEDEFAULT, frame.cx,
                  frame.cy, nullptr, nullptr, GetModuleHandleW(nullptr), this);
  if (!handle_) throw std::runtime_error("the window cannot be created (error " + std::to_string(GetLastError()) + ")");
  // The definition at the resolution of the monitor the window opened on,
  // within that monitor's work area.
  FDpi = DpiOfWindow(handle_);
  RECT placed{};
  GetWindowRect(handle_, &placed);
  const RECT fitted = DefinitionFrame(FDpi, {placed.left, placed.top}, WorkAreaOf(handle_));
  SetWindowPos(handle_, nullptr, fitted.left, fitted.top, fitted.right - fitted.left, fitted.bottom - fitted.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
  CreateControls();
  FCycle->FormCreate(arguments);
}

TfrmMain::~TfrmMain() {
  if (handle_) DestroyWindow(handle_);
}

void TfrmMain::CreateControls() {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  // The path shortened in its middle, keeping what follows the last
  // delimiter; "&" as itself; centred vertically.
  FlblPath = CreateWindowExW(0, WC_STATICW, L"",
                             WS_CHILD | WS_VISIBLE | SS_LEFT | SS_PATHELLIPSIS | SS_NOPREFIX | SS_CENTERIMAGE, 0, 0, 0,
                             0, handle_, nullptr, instance, nullptr);
  FbtnPath =
      CreateWindowExW(0, WC_BUTTONW, FTexts.PathButton.c_str(), WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON,
                      0, 0, 0, 0, handle_, reinterpret_cast<HMENU>(INT_PTR(kPathButtonId)), instance, nullptr);
  FList = std::make_unique<TSaveListControl>(
      handle_, kListId, FCycle->List(), FTexts.ColumnTitles,
      TSaveListControl::TEvents{[this](std::int32_t row) {
                                  if (row != FCycle->List().Selected()) FCycle->lstMainClick(row);
                                },
                                [this](int column) { FCycle->lstMainColumnClick(column); },
                                [this] { FCycle->lstMainDblClick(); }, [this](std::int32_t row) { DragRow(row); }});
  FList->SetIncompleteText(platform::Wide(FTexts.Cycle[wtIncomplete]));
  FlblStatus = CreateWindowExW(0, WC_STATICW, L"", WS_CHILD | SS_LEFT | SS_NOPREFIX | SS_ENDELLIPSIS, 0, 0, 0, 0,
                               handle_, nullptr, instance, nullptr);
  FSplitter = std::make_unique<TSplitter>(handle_, [this](int left) { OnSplitterDragged(left); });
  FPreview = std::make_unique<TPreview>(handle_, FTexts.PreviewCaption);
  FPreviewWidth = Scaled(viewrules::kPreviewWidth);
  AddFocusFrame(FbtnPath, &FDpi);
  AddFocusFrame(FList->Handle(), &FDpi);
  // The system's own focus marks from the start, not only once the keyboard
  // has been used.
  SendMessageW(handle_, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
  ApplyFont();
  LayoutControls();
  FFocusOnActivate = FbtnPath;
}

void TfrmMain::FormDestroy() {
  // A load under way is abandoned, its threads end, and no call of the
  // cycle's comes after this.
  FCycle.reset();
}

bool TfrmMain::PreTranslateMessage(MSG& message) {
  if (!handle_ || !FCycle || (message.hwnd != handle_ && !IsChild(handle_, message.hwnd))) return false;
  // With the Path button and the list disabled during a load no control has
  // the focus, and the system gives the window its keys as system keys.
  const bool keyDown = message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN;
  if (keyDown && message.wParam == VK_ESCAPE && FCycle->Loading()) {
    FCycle->StopLoad();  // the saves read so far are listed
    return true;
  }
  if (keyDown && message.wParam == VK_F5) {
    FCycle->Reload();
    return true;
  }
  const bool control = KeyHeld(VK_CONTROL) && !KeyHeld(VK_MENU), shift = KeyHeld(VK_SHIFT);
  if (keyDown && control && !shift && message.wParam == 'W') {
    PostMessageW(handle_, WM_CLOSE, 0, 0);
    return true;
  }
  if (keyDown && control && !shift && message.wParam == 'C') {
    if (!FCycle->Loading()) FCycle->CopySelected();
    return true;
  }
  // Shift+F10 opens the row's menu at its press. Its release is not the
  // system's either: F10 released alone would enter the window's menu mode.
  const bool keyUp = message.message == WM_KEYUP || message.message == WM_SYSKEYUP;
  if (message.wParam == VK_F10 && ((keyDown && shift && !control) || (keyUp && FMenuKeyDown))) {
    FMenuKeyDown = keyDown;
    if (keyDown && message.hwnd == FList->Handle()) RowMenu(LPARAM(-1));
    return true;
  }
  // Tab, Enter and the button's mnemonic, as in a dialog.
  return IsDialogMessageW(handle_, &message) != FALSE;
}

LRESULT TfrmMain::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  for (std::size_t event = 0; event < std::size(kEventMessages); ++event) {
    if (message == kEventMessages[event]) {
      if (FCycle) FCycle->Handle(TCycleEvent(event));
      return 0;
    }
  }
  switch (message) {
    case WM_TIMER:
      if (wParam >= kFirstTimer && wParam <= kFirstTimer + ctFollow) {
        KillTimer(handle_, wParam);
        if (FCycle) FCycle->OnTimer(TCycleTimer(wParam - kFirstTimer));
        return 0;
      }
      break;
    case WM_COMMAND:
      if (LOWORD(wParam) == kPathButtonId && HIWORD(wParam) == BN_CLICKED) {
        if (FCycle && IsWindowEnabled(FbtnPath)) FCycle->btnPathClick(true);
        return 0;
      }
      break;
    case WM_CONTEXTMENU:
      if (FList && FCycle && reinterpret_cast<HWND>(wParam) == FList->Handle()) {
        RowMenu(lParam);
        return 0;
      }
      break;
    case DM_GETDEFID: return MAKELRESULT(kPathButtonId, DC_HASDEFID);
    case WM_NOTIFY: {
      const auto& header = *reinterpret_cast<const NMHDR*>(lParam);
      if (FList && FCycle && header.hwndFrom == FList->Handle()) return FList->OnNotify(header);
      break;
    }
    case WM_CTLCOLORSTATIC:
      if (FList) {
        if (HBRUSH brush = FList->NoteColors(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam)))
          return reinterpret_cast<LRESULT>(brush);
      }
      break;
    case WM_SIZE: LayoutControls(); return 0;
    case WM_ACTIVATE: OnActivate(LOWORD(wParam) != WA_INACTIVE); return 0;
    case WM_SETFOCUS:
      if (FFocusOnActivate && IsWindow(FFocusOnActivate) && IsWindowEnabled(FFocusOnActivate))
        SetFocus(FFocusOnActivate);
      return 0;
    case WM_DPICHANGED: DpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam)); return 0;
    case WM_DESTROY:
      FormDestroy();
      if (FQuitOnDestroy) PostQuitMessage(0);
      return 0;
    default: break;
  }
  return DefWindowProcW(handle_, message, wParam, lParam);
}

void TfrmMain::OnActivate(bool active) {
  if (!active) {
    HWND focus = GetFocus();
    if (focus && IsChild(handle_, focus)) FFocusOnActivate = focus;
  } else if (FFocusOnActivate && IsWindow(FFocusOnActivate)) {
    SetFocus(FFocusOnActivate);
  }
}

void TfrmMain::Post(TCycleEvent event) {
  if (event >= 0 && std::size_t(event) < std::size(kEventMessages)) PostMessageW(handle_, kEventMessages[event], 0, 0);
}

void TfrmMain::StartTimer(TCycleTimer timer, int milliseconds) {
  // The same identifier again replaces the timer pending.
  SetTimer(handle_, kFirstTimer + UINT_PTR(timer), UINT(std::max(milliseconds, USER_TIMER_MINIMUM)), nullptr);
}

void TfrmMain::ShowBusy(bool busy) {
  if (busy) {
    // Disabling the focused control leaves the window without focus; it
    // goes back where it was once the controls are enabled again.
    FFocusBeforeLoad = GetFocus();
    EnableWindow(FbtnPath, FALSE);
    EnableWindow(FList->Handle(), FALSE);
    return;
  }
  EnableWindow(FbtnPath, TRUE);
  EnableWindow(FList->Handle(), TRUE);
  HWND focus = FFirstLoad || !FFocusBeforeLoad || !IsWindow(FFocusBeforeLoad) ? FList->Handle() : FFocusBeforeLoad;
  FFirstLoad = false;
  FFocusBeforeLoad = nullptr;
  if (!GetFocus() || !IsChild(handle_, GetFocus())) SetFocus(focus);
  FFocusOnActivate = focus;
}

void TfrmMain::ShowFolder(const platform::TNativeString& folderLine) { SetWindowTextW(FlblPath, folderLine.c_str()); }

void TfrmMain::ShowEmptyText(const std::u16string& text) { FList->ShowEmptyText(platform::Wide(text)); }

void TfrmMain::ShowProgress(const std::u16string& text, std::int32_t done, std::int32_t found) {
  FList->ShowProgress(platform::Wide(text), done, found);
}

void TfrmMain::ShowStatus(const std::u16string& text) {
  SetWindowTextW(FlblStatus, platform::Wide(text).c_str());
  ShowWindow(FlblStatus, text.empty() ? SW_HIDE : SW_SHOWNA);
  LayoutControls();
}

void TfrmMain::ShowPreview(const platform::TBitmap* picture, const platform::TNativeString& fileName) {
  FPreview->Show(picture, fileName);
}

bool TfrmMain::AskForFolder(platform::TNativeString& folder) {
  std::wstring chosen = folder;
  if (!BrowseForFolder(handle_, chosen, nullptr, folder, FFolderDialog)) return false;
  folder = chosen;
  return true;
}

void TfrmMain::ShowError(const std::u16string& message) {
  MessageBoxW(handle_, platform::Wide(message).c_str(), FTexts.Caption.c_str(), MB_OK | MB_ICONERROR);
}

void TfrmMain::OpenFileManager(const platform::TNativeString& folder, const platform::TNativeString& fileName) {
  FOpenFileManager(handle_, ExplorerRequest(folder, fileName));
}

void TfrmMain::OpenFolder(const platform::TNativeString& folder) {
  FOpenFileManager(handle_, ExplorerFolderRequest(folder));
}

void TfrmMain::CopySave(const TSaveFile& file) { CopyFileToClipboard(handle_, file.Path, platform::Wide(file.Text)); }

void TfrmMain::CopyText(const std::u16string& text) { CopyTextToClipboard(handle_, platform::Wide(text)); }

void TfrmMain::RowMenu(LPARAM at) {
  const HWND list = FList->Handle();
  if (!FCycle || FCycle->Loading() || !IsWindowEnabled(list)) return;
  POINT point{GET_X_LPARAM(at), GET_Y_LPARAM(at)};
  std::int32_t row = -1;
  if (point.x == -1 && point.y == -1) {
    // From the keyboard: the selected row, scrolled into view, at its file
    // name.
    row = FCycle->List().Selected();
    if (row >= 0) SendMessageW(list, LVM_ENSUREVISIBLE, WPARAM(row), FALSE);
    RECT rect{};
    rect.left = LVIR_LABEL;
    if (row < 0 || !SendMessageW(list, LVM_GETITEMRECT, WPARAM(row), reinterpret_cast<LPARAM>(&rect))) return;
    point = {rect.left + (rect.bottom - rect.top) / 2, (rect.top + rect.bottom) / 2};
    ClientToScreen(list, &point);
  } else {
    LVHITTESTINFO hit{};
    hit.pt = point;
    ScreenToClient(list, &hit.pt);
    row = std::int32_t(SendMessageW(list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
  }
  const TVordaSave* save = FCycle->List().SaveOfItem(row);
  if (!save) return;
  // The menu acts on the row it was opened on, which is the selected one.
  if (row != FCycle->List().Selected()) {
    FList->ShowSelection(row);
    FCycle->lstMainClick(row);
  }
  const platform::TNativeString fileName = save->FileName;
  TMenu menu;
  if (!menu.Get()) return;
  for (int action = 0; action < saActionCount; ++action)
    AppendMenuW(menu.Get(), MF_STRING, RowMenuId(TSaveAction(action)),
                platform::Wide(FCycleTexts.Text(kSaveActionTitles[std::size_t(action)])).c_str());
  // The double-click's action.
  SetMenuDefaultItem(menu.Get(), RowMenuId(saShowInFolder), FALSE);
  const UINT chosen = FPopupMenu(handle_, menu.Get(), point);
  if (chosen < RowMenuId(TSaveAction(0)) || chosen >= RowMenuId(saActionCount) || !FCycle) return;
  // The list may have been loaded again while the menu was open: the save
  // is found by its name, and an entry for one that has gone does nothing.
  const std::int32_t now = FCycle->List().Find(fileName);
  if (now >= 0) FCycle->RunAction(TSaveAction(chosen - RowMenuId(TSaveAction(0))), now);
}

void TfrmMain::DragRow(std::int32_t row) {
  if (!FCycle || FCycle->Loading()) return;
  const std::optional<TSaveFile> file = FCycle->FileOfRow(row);
  if (!file) return;
  const TComRef<IDataObject> data = FileDataObject(file->Path);
  // The list's own order and selection stay: the drag only hands the file
  // out.
  if (data) FDragDrop(data.Get(), kDragEffects);
}

void TfrmMain::OnSplitterDragged(int left) {
  RECT client;
  GetClientRect(handle_, &client);
  const int available = std::max(0, int(client.right) - Scaled(viewrules::kSplitterWidth));
  const viewrules::TPaneWidths panes = viewrules::SplitPanes(available, left, Scaled(viewrules::kMinPaneWidth));
  if (panes.Preview == FPreviewWidth) return;
  FPreviewWidth = panes.Preview;
  LayoutControls();
  // The panes follow the pointer live: drawn now, not after the drag.
  RedrawWindow(handle_, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

void TfrmMain::ApplyFont() {
  platform::TGdiObject<HFONT> font(CreateFontW(Scaled(kFontHeight), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                                               DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                               DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"MS Shell Dlg"));
  for (HWND control : {FlblPath, FbtnPath, FlblStatus})
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font.Get()), TRUE);
  FList->SetFont(font.Get(), FDpi);
  FPreview->SetFont(font.Get());
  // The controls hold the new font before the old one goes.
  FFont = std::move(font);
}

void TfrmMain::LayoutControls() {
  if (!FPreview) return;
  RECT client;
  GetClientRect(handle_, &client);
  const int width = client.right, height = client.bottom;
  const int top = std::min(Scaled(kPathPanelHeight), height);
  MoveControl(FlblPath, Scaled(kLabelLeft), Scaled(kLabelTop), width - Scaled(kLabelLeft) - Scaled(kLabelRightGap),
              Scaled(kLabelHeight));
  MoveControl(FbtnPath, width - Scaled(kButtonRightGap) - Scaled(kButtonWidth), Scaled(kButtonTop),
              Scaled(kButtonWidth), Scaled(kButtonHeight));
  const int status = IsWindowVisible(FlblStatus) ? std::min(Scaled(kStatusHeight), height - top) : 0;
  const int mainHeight = height - top - status;
  // The preview and the splitter keep their widths on the right; the list
  // takes what is left.
  const int splitter = std::min(Scaled(viewrules::kSplitterWidth), width);
  const int preview = std::clamp(FPreviewWidth, 0, width - splitter);
  const int list = width - splitter - preview;
  FList->Move(0, top, list, mainHeight);
  MoveControl(FSplitter->Handle(), list, top, splitter, mainHeight);
  MoveControl(FPreview->Handle(), list + splitter, top, preview, mainHeight);
  MoveControl(FlblStatus, Scaled(kLabelLeft), top + mainHeight, width - 2 * Scaled(kLabelLeft), status);
}

void TfrmMain::DpiChanged(UINT dpi, const RECT& suggested) {
  if (dpi == 0 || dpi == FDpi) return;
  const UINT oldDpi = FDpi;
  FDpi = dpi;
  FPreviewWidth = MulDiv(FPreviewWidth, int(dpi), int(oldDpi));
  ApplyFont();
  SetWindowPos(handle_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
               suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
  LayoutControls();
}

}  // namespace win32window
