#include "win32window/MainForm.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <string>

#include "platform/files.h"
#include "platform/utf8.h"
#include "savedata/DefaultSavePath.h"
#include "savedata/SaveOrder.h"

namespace win32window {

namespace {

constexpr wchar_t kFormClass[] = L"TfrmMain";
constexpr wchar_t kPanelClass[] = L"PellomarPanel";
constexpr wchar_t kSplitterClass[] = L"PellomarSplitter";
constexpr wchar_t kImageClass[] = L"PellomarImage";

// Control identifiers, for WM_COMMAND and WM_NOTIFY.
constexpr int kPathButtonId = 1;
constexpr int kListId = 2;

// The window definition at 96 DPI.
constexpr int kClientWidth = 744;
constexpr int kClientHeight = 409;
constexpr int kPathPanelHeight = 33;
constexpr int kLabelLeft = 8, kLabelTop = 8, kLabelHeight = 17;
constexpr int kLabelRightGap = 53;  // from the label's right edge to the panel's
constexpr int kButtonWidth = 48, kButtonHeight = 26, kButtonTop = 2, kButtonRightGap = 2;
// The definition's font: "MS Shell Dlg", 8 points, which is 11 pixels at 96 DPI.
constexpr int kFontHeight = -11;

HINSTANCE Instance() { return GetModuleHandleW(nullptr); }

// Per-monitor resolution where the system has it (Windows 10 and later),
// the screen's otherwise.
UINT DpiOfWindow(HWND window) {
  using TGetDpiForWindow = UINT(WINAPI*)(HWND);
  static const auto getDpiForWindow = reinterpret_cast<TGetDpiForWindow>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
  if (getDpiForWindow && window) {
    const UINT dpi = getDpiForWindow(window);
    if (dpi) return dpi;
  }
  HDC screen = GetDC(nullptr);
  const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
  if (screen) ReleaseDC(nullptr, screen);
  return dpi > 0 ? UINT(dpi) : 96;
}

void RegisterClasses() {
  static const bool registered = [] {
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    WNDCLASSEXW form{};
    form.cbSize = sizeof(form);
    form.lpfnWndProc = DefWindowProcW;
    form.hInstance = Instance();
    form.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    form.hbrBackground = HBRUSH(COLOR_BTNFACE + 1);
    form.hIcon = LoadIconW(Instance(), L"IDI_ICON1");
    form.hIconSm = HICON(LoadImageW(Instance(), L"IDI_ICON1", IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                    GetSystemMetrics(SM_CYSMICON), 0));
    form.lpszClassName = kFormClass;
    RegisterClassExW(&form);
    WNDCLASSEXW panel = form;
    panel.hIcon = panel.hIconSm = nullptr;
    panel.lpszClassName = kPanelClass;
    RegisterClassExW(&panel);
    WNDCLASSEXW splitter = panel;
    splitter.hCursor = LoadCursorW(nullptr, IDC_SIZEWE);
    splitter.lpszClassName = kSplitterClass;
    RegisterClassExW(&splitter);
    WNDCLASSEXW image = panel;
    image.lpszClassName = kImageClass;
    RegisterClassExW(&image);
    return true;
  }();
  (void)registered;
}

// The window a control belongs to, kept in the top-level window's user data.
TfrmMain* FormOf(HWND window) {
  HWND root = GetAncestor(window, GA_ROOT);
  return root ? reinterpret_cast<TfrmMain*>(GetWindowLongPtrW(root, GWLP_USERDATA)) : nullptr;
}

std::wstring Wide(const std::u16string& text) { return std::wstring(text.begin(), text.end()); }

std::wstring WindowText(HWND window) {
  std::wstring text(std::size_t(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(std::size_t(GetWindowTextW(window, text.data(), int(text.size()))));
  return text;
}

void MoveControl(HWND control, int left, int top, int width, int height) {
  SetWindowPos(control, nullptr, left, top, std::max(width, 0), std::max(height, 0),
               SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
}

// The window sorting its list: the list view's sort calls back without one.
thread_local const TfrmMain* tSortingForm = nullptr;

}  // namespace

TfrmMain::TfrmMain(const std::vector<platform::TNativeString>& arguments, TWindowTexts texts)
    : FTexts(std::move(texts)) {
  RegisterClasses();
  // The size of the definition at the screen's resolution; a window that
  // opens on a monitor of another resolution is told so and rescales.
  FDpi = DpiOfWindow(nullptr);
  RECT frame{0, 0, Scaled(kClientWidth), Scaled(kClientHeight)};
  AdjustWindowRectEx(&frame, WS_OVERLAPPEDWINDOW, FALSE, WS_EX_CONTROLPARENT);
  FHandle = CreateWindowExW(WS_EX_CONTROLPARENT, kFormClass, FTexts.Caption.c_str(),
                            WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT, CW_USEDEFAULT,
                            frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr, Instance(), nullptr);
  if (!FHandle) throw std::runtime_error("the window cannot be created (error " + std::to_string(GetLastError()) + ")");
  SetWindowLongPtrW(FHandle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  SetWindowLongPtrW(FHandle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FormProc));
  const UINT dpi = DpiOfWindow(FHandle);
  if (dpi != FDpi) {
    FDpi = dpi;
    RECT client{0, 0, Scaled(kClientWidth), Scaled(kClientHeight)};
    AdjustWindowRectEx(&client, WS_OVERLAPPEDWINDOW, FALSE, WS_EX_CONTROLPARENT);
    SetWindowPos(FHandle, nullptr, 0, 0, client.right - client.left, client.bottom - client.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  CreateControls();
  FormCreate(arguments);
}

TfrmMain::~TfrmMain() {
  if (FHandle) DestroyWindow(FHandle);
}

void TfrmMain::CreateControls() {
  const HINSTANCE instance = Instance();
  // Panels hold controls of their own: Tab reaches into them.
  const DWORD panelStyle = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
  FpnlPath = CreateWindowExW(WS_EX_CONTROLPARENT, kPanelClass, L"", panelStyle, 0, 0, 0, 0, FHandle, nullptr, instance,
                             nullptr);
  // The path shortened in its middle, keeping what follows the last
  // delimiter; "&" as itself; centred vertically.
  FlblPath = CreateWindowExW(0, WC_STATICW, L"",
                             WS_CHILD | WS_VISIBLE | SS_LEFT | SS_PATHELLIPSIS | SS_NOPREFIX | SS_CENTERIMAGE, 0, 0, 0,
                             0, FpnlPath, nullptr, instance, nullptr);
  FbtnPath =
      CreateWindowExW(0, WC_BUTTONW, FTexts.PathButton.c_str(), WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON,
                      0, 0, 0, 0, FpnlPath, reinterpret_cast<HMENU>(INT_PTR(kPathButtonId)), instance, nullptr);
  FpnlMain = CreateWindowExW(WS_EX_CONTROLPARENT, kPanelClass, L"", panelStyle, 0, 0, 0, 0, FHandle, nullptr, instance,
                             nullptr);
  FlstMain = CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"",
                             WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS, 0, 0,
                             0, 0, FpnlMain, reinterpret_cast<HMENU>(INT_PTR(kListId)), instance, nullptr);
  ListView_SetExtendedListViewStyle(FlstMain, LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
  FpnlView = CreateWindowExW(WS_EX_CONTROLPARENT, kPanelClass, FTexts.PreviewCaption.c_str(), panelStyle, 0, 0, 0, 0,
                             FpnlMain, nullptr, instance, nullptr);
  FsplMain =
      CreateWindowExW(0, kSplitterClass, L"", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, FpnlMain, nullptr, instance, nullptr);
  // Shown only while it holds a picture: the panel's caption stands in.
  FimgView = CreateWindowExW(0, kImageClass, L"", WS_CHILD, 0, 0, 0, 0, FpnlView, nullptr, instance, nullptr);
  for (HWND panel : {FpnlPath, FpnlMain, FpnlView})
    SetWindowLongPtrW(panel, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(PanelProc));
  SetWindowLongPtrW(FsplMain, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(SplitterProc));
  SetWindowLongPtrW(FimgView, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ImageProc));

  for (int column = 0; column < scColumnCount; ++column) {
    LVCOLUMNW item{};
    item.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM | LVCF_FMT;
    item.fmt = LVCFMT_LEFT;
    item.cx = Scaled(viewrules::kColumnWidths[column]);
    item.pszText = const_cast<wchar_t*>(FTexts.ColumnTitles[std::size_t(column)].c_str());
    item.iSubItem = column;
    SendMessageW(FlstMain, LVM_INSERTCOLUMNW, WPARAM(column), reinterpret_cast<LPARAM>(&item));
  }
  FPreviewWidth = Scaled(viewrules::kPreviewWidth);
  ApplyFont();
  LayoutControls();
  FFocus = FbtnPath;
}

void TfrmMain::FormCreate(const std::vector<platform::TNativeString>& arguments) {
  FSaves = std::make_unique<TVordaSaves>();
  FPath = platform::CurrentDirectory();
  if (FPath.empty()) FPath = L".";
  // Argument 1 when it names a folder, else the game's own save folder when
  // there is one, else the current directory.
  platform::TNativeString defaultFolder;
  if (arguments.size() > 1 && platform::IsExistingDirectory(arguments[1]))
    FPath = platform::WithNativeDelimiters(arguments[1]);
  else if (FindDefaultSavePath(defaultFolder))
    FPath = defaultFolder;
  FSortOrder.Reset();
  PostMessageW(FHandle, WM_DOLOAD, 0, 0);
}

void TfrmMain::FormDestroy() {
  // A load under way is abandoned: its thread ends before the records go.
  FClosing = true;
  FLoad.reset();
  FNewRows.clear();
  // The records go first; the rows, which point at them, are not read again.
  FSaves.reset();
  FRows.clear();
  if (FFont) DeleteObject(FFont);
  FFont = nullptr;
}

bool TfrmMain::PreTranslateMessage(MSG& message) {
  if (!FHandle || (message.hwnd != FHandle && !IsChild(FHandle, message.hwnd))) return false;
  if (message.message == WM_KEYDOWN && message.wParam == VK_F5) {
    Reload();
    return true;
  }
  if (message.message == WM_KEYDOWN && message.wParam == VK_ESCAPE && FLoad) {
    // The saves read so far are listed.
    FLoad->Stop();
    return true;
  }
  // Tab, Enter and the buttons' mnemonics, as in a dialog.
  return IsDialogMessageW(FHandle, &message) != FALSE;
}

LRESULT CALLBACK TfrmMain::FormProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* form = reinterpret_cast<TfrmMain*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!form) return DefWindowProcW(window, message, wParam, lParam);
  return form->HandleMessage(message, wParam, lParam);
}

LRESULT TfrmMain::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_DOLOAD: OnWmDoLoad(); return 0;
    case WM_LOADNEWS: OnLoadNews(); return 0;
    case WM_COMMAND:
      if (LOWORD(wParam) == kPathButtonId && HIWORD(wParam) == BN_CLICKED) {
        if (IsWindowEnabled(FbtnPath)) btnPathClick(FbtnPath);
        return 0;
      }
      break;
    case DM_GETDEFID: return MAKELRESULT(kPathButtonId, DC_HASDEFID);
    case WM_NOTIFY: return HandleNotify(*reinterpret_cast<const NMHDR*>(lParam));
    case WM_SIZE: LayoutControls(); return 0;
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus && IsChild(FHandle, focus)) FFocus = focus;
      } else if (FFocus && IsWindow(FFocus)) {
        SetFocus(FFocus);
      }
      return 0;
    case WM_SETFOCUS:
      if (FFocus && IsWindow(FFocus) && IsWindowEnabled(FFocus)) SetFocus(FFocus);
      return 0;
    case WM_DPICHANGED: DpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam)); return 0;
    case WM_DESTROY:
      FormDestroy();
      if (FQuitOnDestroy) PostQuitMessage(0);
      return 0;
    case WM_NCDESTROY: {
      const LRESULT result = DefWindowProcW(FHandle, message, wParam, lParam);
      SetWindowLongPtrW(FHandle, GWLP_USERDATA, 0);
      FHandle = nullptr;
      return result;
    }
    default: break;
  }
  return DefWindowProcW(FHandle, message, wParam, lParam);
}

LRESULT TfrmMain::HandleNotify(const NMHDR& header) {
  if (header.hwndFrom != FlstMain) return 0;
  switch (header.code) {
    case LVN_COLUMNCLICK: lstMainColumnClick(reinterpret_cast<const NMLISTVIEW&>(header).iSubItem); break;
    case LVN_ITEMCHANGED: {
      // A row newly selected, by mouse or keyboard, shows its screenshot.
      const auto& change = reinterpret_cast<const NMLISTVIEW&>(header);
      if ((change.uChanged & LVIF_STATE) && (change.uNewState & LVIS_SELECTED) && !(change.uOldState & LVIS_SELECTED))
        lstMainClick();
      break;
    }
    case NM_DBLCLK: lstMainDblClick(); break;
    default: break;
  }
  return 0;
}

LRESULT CALLBACK TfrmMain::PanelProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  TfrmMain* form = FormOf(window);
  switch (message) {
    case WM_COMMAND:
    case WM_NOTIFY:
      // The controls' notifications go to the window, as if it were their parent.
      if (form && form->FHandle) return SendMessageW(form->FHandle, message, wParam, lParam);
      break;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(window, &paint);
      RECT client;
      GetClientRect(window, &client);
      FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
      // The preview's caption, while no picture covers it.
      if (form && window == form->FpnlView && !IsWindowVisible(form->FimgView)) {
        const std::wstring caption = WindowText(window);
        HGDIOBJ oldFont = SelectObject(dc, form->FFont);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
        DrawTextW(dc, caption.c_str(), int(caption.size()), &client,
                  DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
        SelectObject(dc, oldFont);
      }
      EndPaint(window, &paint);
      return 0;
    }
    case WM_ERASEBKGND: return 1;
    case WM_SIZE: InvalidateRect(window, nullptr, FALSE); break;
    default: break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CALLBACK TfrmMain::SplitterProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  TfrmMain* form = FormOf(window);
  if (form && form->FHandle) return form->HandleSplitter(window, message, wParam, lParam);
  return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT TfrmMain::HandleSplitter(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_LBUTTONDOWN:
      FDragOffset = GET_X_LPARAM(lParam);
      SetCapture(window);
      return 0;
    case WM_MOUSEMOVE: {
      if (FDragOffset < 0) break;
      // Where the list would end with the splitter under the pointer; the
      // panes follow live.
      POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      MapWindowPoints(window, FpnlMain, &point, 1);
      RECT main;
      GetClientRect(FpnlMain, &main);
      const int available = std::max(0, int(main.right) - Scaled(viewrules::kSplitterWidth));
      const viewrules::TPaneWidths panes =
          viewrules::SplitPanes(available, point.x - FDragOffset, Scaled(viewrules::kMinPaneWidth));
      if (panes.Preview != FPreviewWidth) {
        FPreviewWidth = panes.Preview;
        LayoutControls();
        UpdateWindow(FpnlMain);
      }
      return 0;
    }
    case WM_LBUTTONUP:
      if (GetCapture() == window) ReleaseCapture();
      FDragOffset = -1;
      return 0;
    case WM_CAPTURECHANGED: FDragOffset = -1; return 0;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(window, &paint);
      RECT client;
      GetClientRect(window, &client);
      FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
      DrawEdge(dc, &client, BDR_RAISEDINNER, BF_LEFT | BF_RIGHT);
      EndPaint(window, &paint);
      return 0;
    }
    default: break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CALLBACK TfrmMain::ImageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The picture it owns is kept in the control's user data; it answers the
  // static control's image messages about it.
  auto picture = [window] { return reinterpret_cast<HBITMAP>(GetWindowLongPtrW(window, GWLP_USERDATA)); };
  switch (message) {
    case STM_SETIMAGE: {
      if (wParam != IMAGE_BITMAP) return 0;
      HBITMAP old = picture();
      SetWindowLongPtrW(window, GWLP_USERDATA, lParam);
      if (old) DeleteObject(old);
      InvalidateRect(window, nullptr, TRUE);
      return 0;
    }
    case STM_GETIMAGE: return wParam == IMAGE_BITMAP ? reinterpret_cast<LRESULT>(picture()) : 0;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(window, &paint);
      RECT client;
      GetClientRect(window, &client);
      FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
      BITMAP info{};
      if (HBITMAP bitmap = picture(); bitmap && GetObjectW(bitmap, sizeof(info), &info)) {
        // Centred at its natural size; what does not fit is cut off.
        HDC memory = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(memory, bitmap);
        const int left = (client.right - info.bmWidth) / 2, top = (client.bottom - info.bmHeight) / 2;
        BitBlt(dc, left, top, info.bmWidth, info.bmHeight, memory, 0, 0, SRCCOPY);
        SelectObject(memory, old);
        DeleteDC(memory);
      }
      EndPaint(window, &paint);
      return 0;
    }
    case WM_ERASEBKGND: return 1;
    case WM_NCDESTROY:
      if (HBITMAP bitmap = picture()) DeleteObject(bitmap);
      SetWindowLongPtrW(window, GWLP_USERDATA, 0);
      break;
    default: break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

void TfrmMain::OnWmDoLoad() { btnPathClick(nullptr); }

void TfrmMain::btnPathClick(HWND sender) {
  // One load at a time; the controls that start one are disabled meanwhile.
  if (FLoading) return;
  // Disabling the focused control leaves the window without focus; it goes
  // back where it was once the controls are enabled again.
  FFocused = GetFocus();
  FLoading = true;
  EnableWindow(FbtnPath, FALSE);
  EnableWindow(FlstMain, FALSE);
  try {
    if (!sender || ChooseFolder()) {
      StartLoad();
      return;  // the cycle ends in FinishLoad
    }
  } catch (const std::exception& e) {
    FinishCycle(true, Wide(platform::FromUtf8(e.what())));
    return;
  } catch (...) {
    FinishCycle(true, {});
    return;
  }
  FinishCycle(false, {});
}

bool TfrmMain::ChooseFolder() {
  std::wstring path = FPath;
  if (!BrowseForFolder(FHandle, path, nullptr, FPath, FFolderDialog)) return false;
  FPath = path;
  return true;
}

void TfrmMain::StartLoad() {
  SetWindowTextW(FlblPath, viewrules::FolderLineText(FPath).c_str());
  // The rows point at the records that the load is about to destroy.
  ClearRows();
  FNewRows.clear();
  FClosing = false;
  TLoadSettings settings;
  if (FAdjustLoad) FAdjustLoad(settings);
  HWND window = FHandle;
  FLoad = std::make_unique<TBackgroundLoad>(
      *FSaves, platform::WithTrailingDelimiter(FPath), std::move(settings), nullptr, [this] { MakeRows(); },
      [window] { PostMessageW(window, WM_LOADNEWS, 0, 0); });
}

void TfrmMain::MakeRows() {
  // The texts are composed here, off the window's thread; the window does
  // not touch FNewRows until the load has ended. A translated template that
  // does not fit throws, and the rows made so far stay.
  FNewRows.reserve(std::size_t(FSaves->Count()));
  for (std::int32_t i = 0; i < FSaves->Count() && !FClosing; ++i) {
    const TVordaSave& save = FSaves->Items(i);
    const text::TSaveTexts texts = text::SaveTexts(save);
    auto row = std::make_unique<TRow>();
    row->Save = &save;
    for (std::size_t c = 0; c < texts.size(); ++c) row->Texts[c] = Wide(texts[c]);
    FNewRows.push_back(std::move(row));
  }
}

void TfrmMain::OnLoadNews() {
  if (!FLoad) return;
  if (FLoad->Collect().Finished) FinishLoad();
}

void TfrmMain::FinishLoad() {
  bool failed = false;
  std::wstring error;
  try {
    FLoad->Wait();
  } catch (const std::exception& e) {
    failed = true;
    error = Wide(platform::FromUtf8(e.what()));
  } catch (...) {
    failed = true;
  }
  FLoad.reset();

  SendMessageW(FlstMain, WM_SETREDRAW, FALSE, 0);
  SendMessageW(FlstMain, LVM_SETITEMCOUNT, WPARAM(FNewRows.size()), 0);
  FRows.reserve(FNewRows.size());
  for (auto& row : FNewRows) {
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = int(FRows.size());
    item.pszText = row->Texts[0].data();
    item.lParam = reinterpret_cast<LPARAM>(row.get());
    const int index = int(SendMessageW(FlstMain, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
    if (index < 0) continue;
    for (int c = 1; c < scColumnCount; ++c) {
      LVITEMW sub{};
      sub.iSubItem = c;
      sub.pszText = row->Texts[std::size_t(c)].data();
      SendMessageW(FlstMain, LVM_SETITEMTEXTW, WPARAM(index), reinterpret_cast<LPARAM>(&sub));
    }
    FRows.push_back(std::move(row));
  }
  FNewRows.clear();
  SendMessageW(FlstMain, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(FlstMain, nullptr, TRUE);
  FinishCycle(failed, error);
}

void TfrmMain::FinishCycle(bool failed, std::wstring error) {
  CompleteLoad();
  FLoading = false;
  ++FLoadsCompleted;
  if (FFocused && IsWindow(FFocused) && !GetFocus()) SetFocus(FFocused);
  FFocused = nullptr;
  if (failed) {
    if (error.empty()) error = FTexts.LoadFailed;
    MessageBoxW(FHandle, error.c_str(), FTexts.Caption.c_str(), MB_OK | MB_ICONERROR);
  }
}

void TfrmMain::ClearRows() {
  SendMessageW(FlstMain, LVM_DELETEALLITEMS, 0, 0);
  FRows.clear();
}

void TfrmMain::CompleteLoad() {
  EnableWindow(FbtnPath, TRUE);
  EnableWindow(FlstMain, TRUE);
  const int rows = int(SendMessageW(FlstMain, LVM_GETITEMCOUNT, 0, 0));
  const viewrules::TLoadCompletion completion = viewrules::LoadCompletion(rows);
  if (completion.DefaultSort) DefaultSort();
  if (completion.SelectRow < 0) return;
  const bool previewed = SelectedRow() == completion.SelectRow;
  SelectRow(completion.SelectRow);
  // Selecting a row that was selected already changes nothing to follow.
  if (previewed) lstMainClick();
}

void TfrmMain::DefaultSort() {
  FSortOrder.Reset();
  SortOnColumn(scFile);
}

void TfrmMain::lstMainColumnClick(int column) {
  if (!viewrules::TSortOrder::Valid(column)) return;
  SortOnColumn(column);
}

int CALLBACK TfrmMain::SortProc(LPARAM rowA, LPARAM rowB, LPARAM column) {
  if (!tSortingForm || !rowA || !rowB) return 0;
  return tSortingForm->lstMainCompare(*reinterpret_cast<const TRow*>(rowA), *reinterpret_cast<const TRow*>(rowB),
                                      int(column));
}

void TfrmMain::SortOnColumn(int column) {
  const TfrmMain* outer = tSortingForm;
  tSortingForm = this;
  SendMessageW(FlstMain, LVM_SORTITEMS, WPARAM(column), reinterpret_cast<LPARAM>(&TfrmMain::SortProc));
  tSortingForm = outer;
  FSortOrder.Sorted(column);
  ShowSortArrows();
  // The selected save moved with the sort; the list follows it.
  const int selected = SelectedRow();
  if (selected >= 0) SendMessageW(FlstMain, LVM_ENSUREVISIBLE, WPARAM(selected), FALSE);
}

void TfrmMain::ShowSortArrows() {
  HWND header = reinterpret_cast<HWND>(SendMessageW(FlstMain, LVM_GETHEADER, 0, 0));
  if (!header) return;
  for (int column = 0; column < scColumnCount; ++column) {
    HDITEMW item{};
    item.mask = HDI_FORMAT;
    if (!SendMessageW(header, HDM_GETITEMW, WPARAM(column), reinterpret_cast<LPARAM>(&item))) continue;
    item.fmt &= ~(HDF_SORTUP | HDF_SORTDOWN);
    switch (FSortOrder.Arrow(column)) {
      case viewrules::saUp: item.fmt |= HDF_SORTUP; break;
      case viewrules::saDown: item.fmt |= HDF_SORTDOWN; break;
      case viewrules::saNone: break;
    }
    SendMessageW(header, HDM_SETITEMW, WPARAM(column), reinterpret_cast<LPARAM>(&item));
  }
}

int TfrmMain::lstMainCompare(const TRow& rowA, const TRow& rowB, int column) const {
  if (!viewrules::TSortOrder::Valid(column)) return 0;
  const std::size_t c = std::size_t(column);
  const std::u16string textA(rowA.Texts[c].begin(), rowA.Texts[c].end());
  const std::u16string textB(rowB.Texts[c].begin(), rowB.Texts[c].end());
  return CompareSaveRows(rowA.Save, rowB.Save, textA, textB, column, FSortOrder[column]);
}

const TVordaSave* TfrmMain::SaveOfItem(int row) const {
  if (row < 0) return nullptr;
  LVITEMW item{};
  item.mask = LVIF_PARAM;
  item.iItem = row;
  if (!SendMessageW(FlstMain, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)) || !item.lParam) return nullptr;
  return reinterpret_cast<const TRow*>(item.lParam)->Save;
}

int TfrmMain::SelectedRow() const { return int(SendMessageW(FlstMain, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED)); }

void TfrmMain::SelectRow(int row) {
  LVITEMW item{};
  item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  item.state = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageW(FlstMain, LVM_SETITEMSTATE, WPARAM(row), reinterpret_cast<LPARAM>(&item));
  SendMessageW(FlstMain, LVM_ENSUREVISIBLE, WPARAM(row), FALSE);
}

void TfrmMain::lstMainClick() {
  // With no row selected the preview keeps what it shows.
  const TVordaSave* save = SaveOfItem(SelectedRow());
  if (!save) return;
  // The preview gets a copy: a reload destroys the records and their
  // bitmaps but leaves the picture on screen alone.
  HBITMAP copy = nullptr;
  if (save->Screenshot && save->Screenshot->Handle())
    copy = HBITMAP(CopyImage(HBITMAP(save->Screenshot->Handle()), IMAGE_BITMAP, 0, 0, 0));
  SetPreview(copy);
}

void TfrmMain::SetPreview(HBITMAP bitmap) {
  SendMessageW(FimgView, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap));
  ShowWindow(FimgView, bitmap ? SW_SHOWNA : SW_HIDE);
  InvalidateRect(FpnlView, nullptr, FALSE);
}

void TfrmMain::lstMainDblClick() {
  const TVordaSave* save = SaveOfItem(SelectedRow());
  if (save) FShellLauncher(FHandle, ExplorerRequest(FPath, save->FileName));
}

void TfrmMain::Reload() {
  if (IsWindowEnabled(FbtnPath)) btnPathClick(nullptr);
}

void TfrmMain::ApplyFont() {
  HFONT font = CreateFontW(MulDiv(kFontHeight, int(FDpi), 96), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                           OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                           L"MS Shell Dlg");
  for (HWND control : {FlblPath, FbtnPath, FlstMain})
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  if (FFont) DeleteObject(FFont);
  FFont = font;
  InvalidateRect(FpnlView, nullptr, FALSE);
}

void TfrmMain::SizeColumns(UINT oldDpi) {
  // Widths the user has set are kept, at the new scale.
  for (int column = 0; column < scColumnCount; ++column) {
    const int width = int(SendMessageW(FlstMain, LVM_GETCOLUMNWIDTH, WPARAM(column), 0));
    SendMessageW(FlstMain, LVM_SETCOLUMNWIDTH, WPARAM(column), MulDiv(width, int(FDpi), int(oldDpi)));
  }
}

void TfrmMain::LayoutControls() {
  if (!FpnlMain) return;
  RECT client;
  GetClientRect(FHandle, &client);
  const int width = client.right, height = client.bottom;
  const int top = std::min(Scaled(kPathPanelHeight), height);
  MoveControl(FpnlPath, 0, 0, width, top);
  MoveControl(FlblPath, Scaled(kLabelLeft), Scaled(kLabelTop), width - Scaled(kLabelLeft) - Scaled(kLabelRightGap),
              Scaled(kLabelHeight));
  MoveControl(FbtnPath, width - Scaled(kButtonRightGap) - Scaled(kButtonWidth), Scaled(kButtonTop),
              Scaled(kButtonWidth), Scaled(kButtonHeight));
  MoveControl(FpnlMain, 0, top, width, height - top);
  // The preview and the splitter keep their widths on the right; the list
  // takes what is left.
  const int mainHeight = height - top;
  const int splitter = std::min(Scaled(viewrules::kSplitterWidth), width);
  const int preview = std::clamp(FPreviewWidth, 0, width - splitter);
  const int list = width - splitter - preview;
  MoveControl(FlstMain, 0, 0, list, mainHeight);
  MoveControl(FsplMain, list, 0, splitter, mainHeight);
  MoveControl(FpnlView, list + splitter, 0, preview, mainHeight);
  MoveControl(FimgView, 0, 0, preview, mainHeight);
}

void TfrmMain::DpiChanged(UINT dpi, const RECT& suggested) {
  if (dpi == 0 || dpi == FDpi) return;
  const UINT oldDpi = FDpi;
  FDpi = dpi;
  FPreviewWidth = MulDiv(FPreviewWidth, int(dpi), int(oldDpi));
  ApplyFont();
  SizeColumns(oldDpi);
  SetWindowPos(FHandle, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
               suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
  LayoutControls();
}

}  // namespace win32window
