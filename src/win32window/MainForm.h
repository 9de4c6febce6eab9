// The main window on Windows, built from the system's own controls: the
// folder line with the Path button on top, the save list below it with its
// status line, and the screenshot preview to the right, behind a splitter.
// The load cycle runs in the core (TLoadCycle); the window hands it its
// events and shows what it is told.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/native.h"
#include "platform/win32_scoped.h"
#include "savelist/LoadCycle.h"
#include "savelist/SaveListView.h"
#include "win32window/Dpi.h"
#include "win32window/FileManager.h"
#include "win32window/FolderPicker.h"
#include "win32window/Preview.h"
#include "win32window/SaveListControl.h"
#include "win32window/SaveTransfer.h"
#include "win32window/Splitter.h"
#include "win32window/WindowTexts.h"

namespace win32window {

// The frame of the window definition at dpi, its top left corner at at,
// moved and shrunk as little as needed to lie within the work area work.
RECT DefinitionFrame(UINT dpi, POINT at, const RECT& work);

// Shows a row's menu at a point of the screen and returns the identifier of
// the entry chosen, 0 for none; the window's default is TrackPopupMenu.
// Tests put their own in.
using TPopupMenu = std::function<UINT(HWND owner, HMENU menu, POINT at)>;
UINT TrackRowMenu(HWND owner, HMENU menu, POINT at);

// The identifier of a row menu's entry for action.
inline constexpr UINT RowMenuId(TSaveAction action) { return UINT(action) + 1; }

class TfrmMain final : public TSaveListView {
 public:
  // The cycle's news, posted to the window: the first load (from the message
  // loop, once the window is on screen), the load's news, a screenshot read
  // again, a change of the folder.
  static constexpr UINT WM_DOLOAD = WM_USER + 123;
  static constexpr UINT WM_LOADNEWS = WM_USER + 124;
  static constexpr UINT WM_SCREENSHOTREAD = WM_USER + 125;
  static constexpr UINT WM_FOLDERCHANGED = WM_USER + 126;

  // Creates the window, hidden, with its controls, and posts the first load.
  // arguments in native form, as platform::CommandLineArguments gives them.
  explicit TfrmMain(const std::vector<platform::TNativeString>& arguments, TWindowTexts texts = DefaultWindowTexts());
  ~TfrmMain() override;
  TfrmMain(const TfrmMain&) = delete;
  TfrmMain& operator=(const TfrmMain&) = delete;

  // What the message loop does with every message before it is dispatched:
  // Esc stops a load, however the key arrives; F5 reloads; Ctrl+C copies
  // the selected save; Ctrl+W closes the window; Shift+F10 opens the selected
  // row's menu; Tab, Enter and Alt+P as in a dialog. True when the message
  // is not to be dispatched. (The Menu key comes as the system's
  // WM_CONTEXTMENU.)
  bool PreTranslateMessage(MSG& message);

  // Whether closing the window ends the message loop (the program's window
  // does; a test's does not).
  void SetQuitOnDestroy(bool quit) { FQuitOnDestroy = quit; }
  // Test hooks: the folder dialog, the file-manager request, and the cycle.
  void SetFolderDialog(TFolderDialog dialog) { FFolderDialog = std::move(dialog); }
  void SetFileManagerOpener(TFileManagerOpener opener) { FOpenFileManager = std::move(opener); }
  // Test hooks: the row's menu, and a drag out of the list.
  void SetPopupMenu(TPopupMenu menu) { FPopupMenu = std::move(menu); }
  void SetDragDrop(TDragDrop drag) { FDragDrop = std::move(drag); }
  TLoadCycle& Cycle() { return *FCycle; }

  HWND Handle() const { return handle_; }
  HWND lblPath() const { return FlblPath; }
  HWND btnPath() const { return FbtnPath; }
  HWND lstMain() const { return FList->Handle(); }
  HWND lblNote() const { return FList->Note(); }
  HWND lblStatus() const { return FlblStatus; }
  HWND splMain() const { return FSplitter->Handle(); }
  HWND imgView() const { return FPreview->Handle(); }
  const TPreview& Preview() const { return *FPreview; }
  const TSaveListControl& List() const { return *FList; }

  const platform::TNativeString& Path() const { return FCycle->Path(); }
  bool Loading() const { return FCycle->Loading(); }
  int LoadsCompleted() const { return FCycle->LoadsCompleted(); }
  UINT Dpi() const { return FDpi; }
  const TVordaSave* SaveOfItem(int row) const { return FCycle->List().SaveOfItem(row); }

  // TSaveListView.
  void Post(TCycleEvent event) override;
  void StartTimer(TCycleTimer timer, int milliseconds) override;
  void ShowBusy(bool busy) override;
  void ShowFolder(const platform::TNativeString& folderLine) override;
  void ShowRows() override { FList->ShowRows(); }
  void ShowOrder() override { FList->ShowOrder(); }
  void ShowSelection(std::int32_t row) override { FList->ShowSelection(row); }
  void ShowEmptyText(const std::u16string& text) override;
  void ShowProgress(const std::u16string& text, std::int32_t done, std::int32_t found) override;
  void ShowStatus(const std::u16string& text) override;
  void ShowPreview(const platform::TBitmap* picture, const platform::TNativeString& fileName) override;
  bool AskForFolder(platform::TNativeString& folder) override;
  void ShowError(const std::u16string& message) override;
  void OpenFileManager(const platform::TNativeString& folder, const platform::TNativeString& fileName) override;
  void OpenFolder(const platform::TNativeString& folder) override;
  void CopySave(const TSaveFile& file) override;
  void CopyText(const std::u16string& text) override;

 private:
  template <typename T>
  friend LRESULT CALLBACK WindowProcOf(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void CreateControls();
  void FormDestroy();
  void OnActivate(bool active);
  void OnSplitterDragged(int left);
  // The menu of the row under at (screen coordinates), or of the selected
  // row at that row when at is -1, -1 (the keyboard's).
  void RowMenu(LPARAM at);
  void DragRow(std::int32_t row);
  int Scaled(int pixels) const { return Scale(pixels, FDpi); }
  void ApplyFont();
  void LayoutControls();
  void DpiChanged(UINT dpi, const RECT& suggested);

  HWND handle_ = nullptr;
  HWND FlblPath = nullptr;
  HWND FbtnPath = nullptr;
  HWND FlblStatus = nullptr;
  std::unique_ptr<TSaveListControl> FList;
  std::unique_ptr<TSplitter> FSplitter;
  std::unique_ptr<TPreview> FPreview;
  platform::TGdiObject<HFONT> FFont;
  UINT FDpi = 96;
  TWindowTexts FTexts;
  TCycleTexts FCycleTexts{FTexts};
  std::unique_ptr<TLoadCycle> FCycle;

  // The preview's width, in pixels at FDpi; 0 when the splitter closed it.
  int FPreviewWidth = 0;
  bool FQuitOnDestroy = false;
  bool FFirstLoad = true;
  bool FMenuKeyDown = false;        // Shift+F10 pressed: its release is swallowed
  HWND FFocusBeforeLoad = nullptr;  // the focus when the load cycle began
  // The control the window passes the focus to when it is activated or given
  // the focus itself: the focus when it was last deactivated, or where the
  // last load left it.
  HWND FFocusOnActivate = nullptr;

  TFolderDialog FFolderDialog = ShowShellFolderDialog;
  TFileManagerOpener FOpenFileManager = LaunchThroughShell;
  TPopupMenu FPopupMenu = TrackRowMenu;
  TDragDrop FDragDrop = DragThroughOle;
};

}  // namespace win32window
