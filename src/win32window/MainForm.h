// The main window on Windows, built from the system's own controls: the
// folder line with the Path button on top, the save list below it, and the
// screenshot preview to the right, behind a splitter.
#pragma once

#include <windows.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/native.h"
#include "savedata/BackgroundLoad.h"
#include "savedata/ViewRules.h"
#include "savedata/VordaSaves.h"
#include "text/SaveTexts.h"
#include "win32window/FileManager.h"
#include "win32window/FolderPicker.h"
#include "win32window/WindowTexts.h"

namespace win32window {

class TfrmMain {
 public:
  // Posted to the window at its creation: the first load then runs from the
  // message loop, once the window is on screen.
  static constexpr UINT WM_DOLOAD = WM_USER + 123;
  // Posted by the load's thread when it has news for the window.
  static constexpr UINT WM_LOADNEWS = WM_USER + 124;

  // Creates the window, hidden, with its controls. arguments in native
  // form, as platform::CommandLineArguments gives them; argument 1, when it
  // names an existing folder, is the folder to list.
  explicit TfrmMain(const std::vector<platform::TNativeString>& arguments, TWindowTexts texts = DefaultWindowTexts());
  ~TfrmMain();
  TfrmMain(const TfrmMain&) = delete;
  TfrmMain& operator=(const TfrmMain&) = delete;

  // What the message loop does with every message before it is dispatched:
  // Esc stops a load under way, F5 reloads, Tab and Shift+Tab move between the Path button and the
  // list, Enter presses the Path button, Alt+P too. True when the message
  // has been handled and is not to be dispatched.
  bool PreTranslateMessage(MSG& message);

  // Whether closing the window ends the message loop (the program's window
  // does; a test's does not).
  void SetQuitOnDestroy(bool quit) { FQuitOnDestroy = quit; }

  // Test hooks: the folder dialog and the file-manager request.
  void SetFolderDialog(TBrowseDialog dialog) { FFolderDialog = std::move(dialog); }
  void SetShellLauncher(TShellLauncher launcher) { FShellLauncher = std::move(launcher); }
  // Test hook: changes the settings of every load before it starts.
  void SetLoadAdjuster(std::function<void(TLoadSettings&)> adjust) { FAdjustLoad = std::move(adjust); }

  HWND Handle() const { return FHandle; }
  HWND pnlPath() const { return FpnlPath; }
  HWND lblPath() const { return FlblPath; }
  HWND btnPath() const { return FbtnPath; }
  HWND pnlMain() const { return FpnlMain; }
  HWND lstMain() const { return FlstMain; }
  HWND pnlView() const { return FpnlView; }
  HWND splMain() const { return FsplMain; }
  HWND imgView() const { return FimgView; }

  // The folder listed, as given (a relative folder stays relative).
  const platform::TNativeString& Path() const { return FPath; }
  // Whether a load cycle is under way (the folder is read on a thread of its
  // own meanwhile), and how many load cycles have ended.
  bool Loading() const { return FLoading; }
  int LoadsCompleted() const { return FLoadsCompleted; }
  // The window's resolution, in dots per inch.
  UINT Dpi() const { return FDpi; }

  // The record behind a row of the list, or null.
  const TVordaSave* SaveOfItem(int row) const;

 private:
  // One row of the list: the record it shows, which the collection owns,
  // and its texts. The list view's items carry a pointer to their row.
  struct TRow {
    const TVordaSave* Save = nullptr;
    std::array<std::wstring, scColumnCount> Texts;
  };

  static LRESULT CALLBACK FormProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK PanelProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK SplitterProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK ImageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static int CALLBACK SortProc(LPARAM rowA, LPARAM rowB, LPARAM column);
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT HandleNotify(const NMHDR& header);
  LRESULT HandleSplitter(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  void CreateControls();
  void FormCreate(const std::vector<platform::TNativeString>& arguments);
  void FormDestroy();

  // The load cycle. sender is the Path button when the user pressed it, and
  // null when the program loads on its own (start-up, F5).
  void btnPathClick(HWND sender);
  void OnWmDoLoad();
  // Shows the selected save's screenshot.
  void lstMainClick();
  // Shows the selected save in the file manager.
  void lstMainDblClick();
  // Sorts the list on column, the other way round from the last sort on it.
  void lstMainColumnClick(int column);
  // The order of two rows on column in the sort under way: below 0 when
  // rowA goes first, above 0 when it goes after rowB, 0 when equal.
  int lstMainCompare(const TRow& rowA, const TRow& rowB, int column) const;

  bool ChooseFolder();
  void StartLoad();
  // Runs on the load's thread once the records are read: their rows.
  void MakeRows();
  void OnLoadNews();
  void FinishLoad();
  // The end of every load cycle, whatever happened before.
  void FinishCycle(bool failed, std::wstring error);
  void CompleteLoad();
  void DefaultSort();
  void SortOnColumn(int column);
  void ShowSortArrows();
  void SelectRow(int row);
  int SelectedRow() const;
  void ClearRows();
  void Reload();
  void SetPreview(HBITMAP bitmap);

  // Sizes and fonts for the window's resolution.
  int Scaled(int pixels) const { return MulDiv(pixels, int(FDpi), 96); }
  void ApplyFont();
  void SizeColumns(UINT oldDpi);
  void LayoutControls();
  void DpiChanged(UINT dpi, const RECT& suggested);

  HWND FHandle = nullptr;
  HWND FpnlPath = nullptr;
  HWND FlblPath = nullptr;
  HWND FbtnPath = nullptr;
  HWND FpnlMain = nullptr;
  HWND FlstMain = nullptr;
  HWND FpnlView = nullptr;
  HWND FsplMain = nullptr;
  HWND FimgView = nullptr;
  HFONT FFont = nullptr;
  UINT FDpi = 96;
  TWindowTexts FTexts;

  std::unique_ptr<TVordaSaves> FSaves;
  // Native, and of any length.
  platform::TNativeString FPath;
  viewrules::TSortOrder FSortOrder;
  std::vector<std::unique_ptr<TRow>> FRows;
  std::unique_ptr<TBackgroundLoad> FLoad;       // the load under way, if any
  std::vector<std::unique_ptr<TRow>> FNewRows;  // made on the load's thread
  std::atomic<bool> FClosing{false};
  std::function<void(TLoadSettings&)> FAdjustLoad;
  HWND FFocused = nullptr;  // the focus when the load cycle started
  bool FLoading = false;
  int FLoadsCompleted = 0;
  bool FQuitOnDestroy = false;
  // The control that had the focus when the window was last deactivated.
  HWND FFocus = nullptr;

  // The preview's width, in pixels at FDpi; 0 when the splitter closed it.
  int FPreviewWidth = 0;
  // Where in the splitter a drag took hold of it, or -1 while none runs.
  int FDragOffset = -1;

  TBrowseDialog FFolderDialog = ShowShellFolderDialog;
  TShellLauncher FShellLauncher = LaunchThroughShell;
};

}  // namespace win32window
