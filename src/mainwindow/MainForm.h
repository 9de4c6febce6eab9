// The main window: the folder line, the save list and the screenshot preview.
#pragma once

#include <QEvent>
#include <QImage>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "mainwindow/FileManager.h"
#include "mainwindow/FolderPicker.h"
#include "mainwindow/FolderWatch.h"
#include "mainwindow/SaveListModel.h"
#include "platform/native.h"
#include "savedata/BackgroundLoad.h"
#include "savedata/ViewRules.h"
#include "savedata/VordaSaves.h"

namespace Ui {
class TfrmMain;
}

class TfrmMain final : public QWidget {
  Q_OBJECT

 public:
  // Posted to the window at its creation: the first load then runs from the
  // event loop, once the window is on screen.
  static constexpr QEvent::Type WM_DOLOAD = QEvent::Type(QEvent::User + 123);
  // Posted by the load's thread when there is news of the load, and by the
  // screenshot reader when a screenshot has been read again.
  static constexpr QEvent::Type WM_LOADNEWS = QEvent::Type(QEvent::User + 124);
  static constexpr QEvent::Type WM_SCREENSHOTREAD = QEvent::Type(QEvent::User + 125);

  // Screenshot memory the records keep. Screenshots beyond it are read again
  // from their files when previewed: 256 MiB keeps some 30 screenshots of
  // 1920 x 1080, or 29,000 of 64 x 36, with the window well within 1 GiB.
  static constexpr std::uint64_t kKeptScreenshotMemory = std::uint64_t(256) << 20;

  // arguments in native form, as platform::CommandLineArguments gives them;
  // argument 1, when it names an existing folder, is the folder to list, and
  // when it names an existing file, its folder is listed with that file
  // selected.
  explicit TfrmMain(const std::vector<platform::TNativeString>& arguments, QWidget* parent = nullptr);
  ~TfrmMain() override;

  // Whether a load is under way.
  bool Loading() const { return FLoad != nullptr; }
  // Stops the load under way (Esc): the saves read so far are listed.
  void StopLoad();

  // The folder listed, as given (a relative folder stays relative), in its
  // display form.
  QString Path() const;

  // Test hooks: the composition of row texts, the file-manager request and
  // the folder dialog.
  void SetRowTexts(TSaveRowTextsFunction rowTexts) { FRowTexts = std::move(rowTexts); }
  void SetFileManagerOpener(TFileManagerOpener opener) { FOpenFileManager = std::move(opener); }
  void SetFolderDialog(TFolderDialog dialog) { FFolderDialog = std::move(dialog); }
  // Test hook: adjusts the settings of every load the window starts (the
  // number of workers, the screenshot memory kept, a callback per record).
  using TLoadSettingsHook = std::function<void(TLoadSettings&)>;
  void SetLoadSettings(TLoadSettingsHook adjust) { FAdjustLoad = std::move(adjust); }

  // The load cycle. sender is the Path button when the user pressed it, and
  // null when the program reloads on its own (start-up, F5).
  void btnPathClick(QObject* sender);
  void OnWmDoLoad();
  // Shows the selected save's screenshot.
  void lstMainClick();
  // Shows the selected save in the file manager.
  void lstMainDblClick();
  // Sorts the list on column, the other way round from the last sort on it.
  void lstMainColumnClick(int column);
  // The order of rows rowA and rowB on column in the sort under way: below 0
  // when rowA goes first, above 0 when it goes after rowB, 0 when equal.
  int lstMainCompare(int rowA, int rowB, int column) const;

 protected:
  void customEvent(QEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void FormCreate(const std::vector<platform::TNativeString>& arguments);
  void FormDestroy();
  // Lets the user choose the folder to list; false when no folder was chosen.
  bool ChooseFolder();
  // Starts loading FPath in the background.
  void StartLoad();
  // On the load's thread: the rows of the records just read.
  void MakeRows();
  void OnLoadNews();
  // Lists the records of the load that has ended, then completes the cycle.
  void FinishLoad();
  // The end of every load cycle: completion, focus, and the error, if any.
  void FinishCycle(bool failed, QString error);
  void ShowScreenshot(const platform::TNativeString& fileName, QImage image);
  void OnScreenshotRead();
  // Runs at the end of every load cycle, whatever happened before.
  void CompleteLoad();
  // The order every load cycle that leaves rows ends with.
  void DefaultSort();
  void SortOnColumn(int column);
  void SelectRow(int row);
  const TVordaSave* SelectedSave() const;
  void PressDefaultButton();
  void Reload();
  // The folder shown has changed and come to rest: it is listed again with
  // the same save selected and the same sort, once the window is idle.
  void OnFolderChanged();
  // Neither loading nor asking the user anything.
  bool Idle() const;
  // Follows the folder listed, and its saves, from the end of a load on.
  void WatchFolder();
  void splMainMoved(int pos, int index);
  void KeepSelectionVisible();
  // Column widths of the layout, scaled for the list's font.
  void SizeColumns();
  // Names and descriptions for assistive technology.
  void NameForAccessibility();
  // Shows in the list's empty area why a load left it empty.
  void ExplainEmptyList();

  std::unique_ptr<Ui::TfrmMain> ui;
  std::unique_ptr<TVordaSaves> FSaves;
  // Native, so that a folder whose name is not valid Unicode still lists.
  platform::TNativeString FPath;
  // Per column the direction of its next sort.
  viewrules::TSortOrder FSortOrder;
  // The save the next load ends with selected instead of the first row, when
  // it is listed: the one named on the command line, or the one selected
  // before the folder changed.
  platform::TNativeString FSelectFile;
  // The sort a reload for a change of the folder ends with instead of the
  // one by file name: FSortOrder as it was when the change was seen.
  std::optional<viewrules::TSortOrder> FKeptSort;
  TFolderWatch* FWatch = nullptr;          // owned by the window
  TSaveListModel* FRows = nullptr;         // owned by the window
  std::unique_ptr<TBackgroundLoad> FLoad;  // the load under way, if any
  std::vector<TSaveRow> FNewRows;          // made on the load's thread
  std::vector<TSaveRow> FOldRows;          // freed on the load's thread
  std::atomic<bool> FClosing{false};
  std::int32_t FLoadFound = 0;
  QPointer<QWidget> FFocused;
  std::unique_ptr<TScreenshotReader> FShotReader;
  std::uint64_t FShotTickets = 0;
  std::uint64_t FShotWanted = 0;  // the reading the preview waits for; 0 for none
  platform::TNativeString FShotFile;
  TSaveRowTextsFunction FRowTexts = SaveRowTexts;
  TFileManagerOpener FOpenFileManager = ShowInFileManager;
  TFolderDialog FFolderDialog = AskForFolder;
  TLoadSettingsHook FAdjustLoad;
};
