// The main window: the folder line, the save list and the screenshot
// preview. The load cycle and the list are the core's; the window shows
// them with Qt's widgets.
#pragma once

#include <QEvent>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "mainwindow/FileManager.h"
#include "mainwindow/FolderPicker.h"
#include "platform/native.h"
#include "savelist/LoadCycle.h"
#include "savelist/SaveListView.h"
#include "savelist/WindowTexts.h"

namespace Ui {
class TfrmMain;
}
class QProgressBar;
class QTimer;
class TSaveListModel;
class TSortHeader;

// The window's texts from Qt's translations, in the window's context.
class TQtWindowTexts final : public TWindowTextSource {
 public:
  std::u16string Text(TWindowText id) const override;
};

class TfrmMain final : public QWidget, private TSaveListView {
  Q_OBJECT

 public:
  // Posted to the window at its creation: the first load then runs from the
  // event loop, once the window is on screen. The others carry the load
  // cycle's news from its threads.
  static constexpr QEvent::Type WM_DOLOAD = QEvent::Type(QEvent::User + 123);
  static constexpr QEvent::Type WM_LOADNEWS = QEvent::Type(QEvent::User + 124);
  static constexpr QEvent::Type WM_SCREENSHOTREAD = QEvent::Type(QEvent::User + 125);
  static constexpr QEvent::Type WM_FOLDERCHANGED = QEvent::Type(QEvent::User + 126);

  // arguments in native form, as platform::CommandLineArguments gives them.
  explicit TfrmMain(const std::vector<platform::TNativeString>& arguments, QWidget* parent = nullptr);
  ~TfrmMain() override;

  // Whether a load is under way.
  bool Loading() const { return FCycle.Loading(); }
  // Stops the load under way (Esc): the saves read so far are listed.
  void StopLoad() { FCycle.StopLoad(); }
  // The folder listed, as given (a relative folder stays relative), in its
  // display form.
  QString Path() const;
  const TLoadCycle& Cycle() const { return FCycle; }

  // Test hooks: the composition of row texts, the settings of every load,
  // the file-manager request and the folder dialog.
  void SetRowTexts(std::function<TSaveTexts(const TVordaSave&)> rowTexts) { FCycle.SetRowTexts(std::move(rowTexts)); }
  void SetLoadSettings(std::function<void(TLoadSettings&)> adjust) { FCycle.SetLoadSettings(std::move(adjust)); }
  void SetFileManagerOpener(TFileManagerOpener opener) { FOpenFileManager = std::move(opener); }
  void SetFolderDialog(TFolderDialog dialog) { FFolderDialog = std::move(dialog); }

  // The handlers. sender is the Path button when the user pressed it, and
  // null when the program reloads on its own.
  void btnPathClick(QObject* sender) { FCycle.btnPathClick(sender != nullptr); }
  void OnWmDoLoad() { FCycle.btnPathClick(false); }
  void lstMainClick();
  void lstMainDblClick() { FCycle.lstMainDblClick(); }
  void lstMainColumnClick(int column) { FCycle.lstMainColumnClick(column); }
  int lstMainCompare(int rowA, int rowB, int column) const { return FCycle.List().lstMainCompare(rowA, rowB, column); }

 protected:
  void customEvent(QEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  // What the load cycle asks of the window.
  void Post(TCycleEvent event) override;
  void StartTimer(TCycleTimer timer, int milliseconds) override;
  void ShowBusy(bool busy) override;
  void ShowFolder(const platform::TNativeString& folderLine) override;
  void ShowRows() override;
  void ShowOrder() override;
  void ShowSelection(std::int32_t row) override;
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

  // The row's menu at global.
  void ShowRowMenu(int row, QPoint global);

  void PressDefaultButton();
  void splMainMoved(int pos, int index);
  void KeepSelectionVisible();
  // Every column as wide as its texts, by the core's rule, for the list's font.
  void FitColumns();
  // Names and descriptions for assistive technology.
  void NameForAccessibility();

  std::unique_ptr<Ui::TfrmMain> ui;
  TQtWindowTexts FTexts;
  TLoadCycle FCycle{*this, FTexts};
  TSaveListModel* FRows = nullptr;    // owned by the window
  TSortHeader* FHeader = nullptr;     // owned by the list
  QProgressBar* FProgress = nullptr;  // owned by the window
  QTimer* FProgressTimer = nullptr;
  QTimer* FFollowTimer = nullptr;
  QPointer<QWidget> FFocusBeforeLoad;  // the focus when the load began, given back after it
  // The cycle is selecting a row: the list's own news of it is not passed on.
  bool FSelecting = false;
  std::uint64_t FShownOrder = 0;  // the list's OrderVersion() the model shows
  TFileManagerOpener FOpenFileManager = ShowInFileManager;
  TFolderDialog FFolderDialog = ::AskForFolder;
};
