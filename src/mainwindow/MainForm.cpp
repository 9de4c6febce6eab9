#include "mainwindow/MainForm.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMessageBox>
#include <QPointer>
#include <QShortcut>
#include <algorithm>
#include <array>
#include <exception>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "mainwindow/ImageView.h"
#include "mainwindow/PathLabel.h"
#include "platform/files.h"
#include "platform/native.h"
#include "savedata/BackgroundLoad.h"
#include "savedata/DefaultSavePath.h"
#include "savedata/SaveOrder.h"
#include "savedata/ViewRules.h"
#include "ui_MainForm.h"

namespace {

platform::TNativeString ToNative(const QString& text) { return platform::NativeFromDisplay(text.toStdU16String()); }

QString FromNative(const platform::TNativeString& name) {
  return QString::fromStdU16String(platform::DisplayName(name));
}

// To assistive technology the window is a frame (a plain widget would be a
// mere client area) and the preview a picture, not an empty pane.
QAccessibleInterface* AccessibleWindowParts(const QString& className, QObject* object) {
  if (!object || !object->isWidgetType()) return nullptr;
  if (className == QLatin1String("TfrmMain"))
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
  if (className == QLatin1String("TImageView"))
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Graphic);
  return nullptr;
}

void RankRows(std::vector<TSaveRow>& rows) {
  // Every column's ranks, made once here so that each sort the user asks for
  // later takes linear time; the columns are ranked side by side.
  std::vector<const TVordaSave*> saves;
  std::vector<TSaveSortKeys> keys;
  saves.reserve(rows.size());
  keys.reserve(rows.size());
  for (const TSaveRow& row : rows) {
    saves.push_back(row.Save);
    keys.push_back(SaveSortKeys(*row.Save));
  }
  std::vector<const TSaveSortKeys*> keyOf;
  keyOf.reserve(keys.size());
  for (const TSaveSortKeys& key : keys) keyOf.push_back(&key);
  std::array<std::vector<std::uint32_t>, scColumnCount> ranks;
  std::vector<std::thread> rankers;
  for (int column = 0; column < scColumnCount; ++column) {
    auto rank = [&, column] { ranks[std::size_t(column)] = SaveRanks(saves, keyOf, column); };
    try {
      rankers.emplace_back(rank);
    } catch (const std::system_error&) {
      rank();  // no thread to be had: on this one
    }
  }
  for (std::thread& ranker : rankers) ranker.join();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    for (std::size_t c = 0; c < std::size_t(scColumnCount); ++c) rows[i].Ranks[c] = ranks[c][i];
    rows[i].Ranked = true;
  }
  // In the order every load ends with, so that the window's own sort by file
  // name finds nothing to move.
  const std::vector<std::size_t> order = OrderOfRanks(ranks[scFile], +1);
  std::vector<TSaveRow> sorted;
  sorted.reserve(rows.size());
  for (const std::size_t i : order) sorted.push_back(std::move(rows[i]));
  rows = std::move(sorted);
}

}  // namespace

TfrmMain::TfrmMain(const std::vector<platform::TNativeString>& arguments, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::TfrmMain>()) {
  ui->setupUi(this);
  // The window may be made as small as the user likes.
  layout()->setSizeConstraint(QLayout::SetNoConstraint);

  FRows = new TSaveListModel(this);
  ui->lstMain->setModel(FRows);
  QHeaderView* header = ui->lstMain->header();
  header->setSectionsMovable(false);
  SizeColumns();
  // The window sorts on header clicks itself; the view's own sorting stays
  // off, so that nothing sorts the rows a second time. The indicator shows
  // the last order applied, and none before the first sort.
  header->setSectionsClickable(true);
  header->setSortIndicatorShown(true);
  header->setSortIndicator(-1, Qt::AscendingOrder);
  KeepSelectionVisible();
  NameForAccessibility();
  // The caption stands in for a picture; it should not read like content.
  // Drawn in the placeholder role of whatever palette is in force when it is
  // painted, so that it follows a switch of colour scheme.
  ui->pnlView->setForegroundRole(QPalette::PlaceholderText);

  ui->splMain->setCollapsible(0, false);
  ui->splMain->setCollapsible(1, true);
  ui->splMain->setStretchFactor(0, 1);
  ui->splMain->setStretchFactor(1, 0);
  ui->splMain->setSizes({viewrules::kListWidth, viewrules::kPreviewWidth});

  connect(ui->btnPath, &QPushButton::clicked, this, [this] { btnPathClick(ui->btnPath); });
  connect(ui->lstMain->selectionModel(), &QItemSelectionModel::selectionChanged, this, &TfrmMain::lstMainClick);
  connect(ui->lstMain, &QAbstractItemView::doubleClicked, this, &TfrmMain::lstMainDblClick);
  connect(ui->splMain, &QSplitter::splitterMoved, this, &TfrmMain::splMainMoved);
  connect(header, &QHeaderView::sectionClicked, this, &TfrmMain::lstMainColumnClick);

  // Qt honours default buttons only in dialogs: Enter presses the Path button
  // wherever the focus is in this window.
  for (const int key : {int(Qt::Key_Return), int(Qt::Key_Enter)}) {
    auto* enter = new QShortcut(QKeySequence(key), this);
    connect(enter, &QShortcut::activated, this, &TfrmMain::PressDefaultButton);
  }
  auto* reload = new QShortcut(QKeySequence(Qt::Key_F5), this);
  connect(reload, &QShortcut::activated, this, &TfrmMain::Reload);
  auto* stop = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  connect(stop, &QShortcut::activated, this, &TfrmMain::StopLoad);
  FWatch = new TFolderWatch(this);
  connect(FWatch, &TFolderWatch::Settled, this, &TfrmMain::OnFolderChanged);

  FormCreate(arguments);
}

TfrmMain::~TfrmMain() { FormDestroy(); }

void TfrmMain::FormCreate(const std::vector<platform::TNativeString>& arguments) {
  FSaves = std::make_unique<TVordaSaves>();
  FPath = platform::CurrentDirectory();
  // A current directory that cannot be named (it was deleted) is still "."
  // and lists as an empty folder.
  if (FPath.empty()) FPath = platform::NativeFromDisplay(u".");
  // Argument 1 when it names a folder; the folder of argument 1 when it names
  // a file, as a file manager opens a save with the program; else the game's
  // own save folder when there is one, else the current directory.
  platform::TNativeString defaultFolder;
  if (arguments.size() > 1 && platform::IsExistingDirectory(arguments[1]))
    FPath = platform::WithNativeDelimiters(arguments[1]);
  else if (arguments.size() > 1 && platform::IsExistingFile(arguments[1]))
    platform::SplitFolderAndName(platform::WithNativeDelimiters(arguments[1]), FPath, FSelectFile);
  else if (FindDefaultSavePath(defaultFolder))
    FPath = defaultFolder;
  FSortOrder.Reset();
  QCoreApplication::postEvent(this, new QEvent(WM_DOLOAD));
}

void TfrmMain::FormDestroy() {
  // A load under way is abandoned: its thread ends before the records go.
  FClosing = true;
  FShotReader.reset();
  FLoad.reset();
  // The rows go first, so that none ever points at a destroyed record.
  FRows->Clear();
  FSaves.reset();
}

void TfrmMain::customEvent(QEvent* event) {
  if (event->type() == WM_DOLOAD) {
    OnWmDoLoad();
    return;
  }
  if (event->type() == WM_LOADNEWS) {
    OnLoadNews();
    return;
  }
  if (event->type() == WM_SCREENSHOTREAD) {
    OnScreenshotRead();
    return;
  }
  QWidget::customEvent(event);
}

void TfrmMain::changeEvent(QEvent* event) {
  // A new colour scheme: the list's inactive selection is made again from
  // its new active colours.
  if (event->type() == QEvent::PaletteChange) KeepSelectionVisible();
  if (event->type() == QEvent::LanguageChange) {
    ui->retranslateUi(this);
    NameForAccessibility();
    emit FRows->headerDataChanged(Qt::Horizontal, 0, scColumnCount - 1);
  }
  QWidget::changeEvent(event);
}

void TfrmMain::OnWmDoLoad() { btnPathClick(nullptr); }

void TfrmMain::btnPathClick(QObject* sender) {
  // One load at a time; the controls that start one are disabled meanwhile.
  if (FLoad) return;
  // Disabling the focused control leaves the window without focus; it goes
  // back where it was once the controls are enabled again.
  FFocused = focusWidget();
  ui->btnPath->setEnabled(false);
  ui->lstMain->setEnabled(false);
  try {
    if (!sender || ChooseFolder()) {
      StartLoad();
      return;  // the load ends in FinishLoad
    }
  } catch (const std::exception& e) {
    FinishCycle(true, QString::fromUtf8(e.what()));
    return;
  } catch (...) {
    FinishCycle(true, QString());
    return;
  }
  FinishCycle(false, QString());
}

void TfrmMain::StartLoad() {
  // The folder alone is followed during the load, so that a save added or
  // removed from its listing on is not missed; the list follows it once the
  // load has ended.
  FWatch->Watch(Path(), {});
  ui->lblPath->SetPath(FromNative(viewrules::FolderLineText(FPath)));
  // The rows point at the records that the load is about to destroy. Many
  // rows take a while to free: the load's thread does it before it reads,
  // so that they never take memory beside the new records, and a window
  // closed during the load has nothing of them left to wait for.
  FOldRows = FRows->TakeRows();
  FShotWanted = 0;
  ui->lblStatus->hide();
  ui->lstMain->SetEmptyText(tr("Loading saves…"));
  FNewRows.clear();
  FClosing = false;

  TLoadSettings settings;
  settings.KeptScreenshotMemory = kKeptScreenshotMemory;
  if (FAdjustLoad) FAdjustLoad(settings);
  FLoad = std::make_unique<TBackgroundLoad>(
      *FSaves, platform::WithTrailingDelimiter(FPath), std::move(settings), [this] { FOldRows = {}; },
      [this] { MakeRows(); }, [this] { QCoreApplication::postEvent(this, new QEvent(WM_LOADNEWS)); });
}

void TfrmMain::MakeRows() {
  // Runs on the load's thread, once the records are read; the window does
  // not touch FNewRows until the load has ended. Rows made before a failure
  // stay, as if they had been added one by one.
  FNewRows.reserve(std::size_t(FSaves->Count()));
  for (std::int32_t i = 0; i < FSaves->Count() && !FClosing; ++i) {
    const TVordaSave& save = FSaves->Items(i);
    FNewRows.push_back({&save, FRowTexts(save), FSaves->Complete(i), FSaves->ScreenshotReleased(i)});
  }
  if (!FClosing) RankRows(FNewRows);
}

void TfrmMain::OnLoadNews() {
  if (!FLoad) return;
  const TBackgroundLoad::TNews news = FLoad->Collect();
  FLoadFound = news.Found;
  if (!news.Finished) {
    if (news.Listed) ui->lstMain->SetEmptyText(tr("Loading saves: %1 of %2").arg(news.Done).arg(news.Found));
    return;
  }
  FinishLoad();
}

void TfrmMain::StopLoad() {
  if (FLoad) FLoad->Stop();
}

void TfrmMain::FinishLoad() {
  bool failed = false;
  QString error;
  try {
    FLoad->Wait();
  } catch (const std::exception& e) {
    failed = true;
    error = QString::fromUtf8(e.what());
  } catch (...) {
    failed = true;
  }
  FLoad.reset();
  FRows->SetRows(std::move(FNewRows));
  FNewRows = {};
  ui->lstMain->SetEmptyText(QString());
  if (FSaves->Stopped()) {
    ui->lblStatus->setText(
        tr("Loading was stopped: the list is incomplete, with %1 of %2 saves.").arg(FSaves->Count()).arg(FLoadFound));
    ui->lblStatus->show();
  } else if (FRows->rowCount() == 0 && !failed) {
    ExplainEmptyList();
  }
  FinishCycle(failed, error);
}

void TfrmMain::FinishCycle(bool failed, QString error) {
  CompleteLoad();
  // The first load starts before the window is active, with nothing focused
  // yet; the window found no enabled control to focus when it became active,
  // so the list takes the focus and the keyboard works at once.
  if (!focusWidget()) {
    if (FFocused)
      FFocused->setFocus(Qt::OtherFocusReason);
    else
      ui->lstMain->setFocus(Qt::OtherFocusReason);
  }
  FFocused = nullptr;
  if (failed) {
    if (error.isEmpty()) error = tr("An unexpected error ended the loading of the folder.");
    QMessageBox::critical(this, windowTitle(), error);
  }
}

QString TfrmMain::Path() const { return FromNative(FPath); }

bool TfrmMain::ChooseFolder() {
  QString path = Path();
  if (!BrowseForFolder(this, path, QString(), path, FFolderDialog)) return false;
  FPath = ToNative(path);
  return true;
}

void TfrmMain::ExplainEmptyList() {
  std::string reason;
  switch (viewrules::FolderState(platform::WithTrailingDelimiter(FPath), reason)) {
    case viewrules::fsReadable: ui->lstMain->SetEmptyText(tr("There are no saves in this folder.")); break;
    case viewrules::fsMissing: ui->lstMain->SetEmptyText(tr("This folder does not exist.")); break;
    case viewrules::fsUnreadable:
      ui->lstMain->SetEmptyText(tr("This folder cannot be read: %1").arg(QString::fromLocal8Bit(reason)));
      break;
  }
}

void TfrmMain::CompleteLoad() {
  ui->btnPath->setEnabled(true);
  ui->lstMain->setEnabled(true);
  WatchFolder();
  const platform::TNativeString selectFile = std::exchange(FSelectFile, {});
  const std::optional<viewrules::TSortOrder> keptSort = std::exchange(FKeptSort, std::nullopt);
  const viewrules::TLoadCompletion completion = viewrules::LoadCompletion(FRows->rowCount());
  if (completion.DefaultSort) DefaultSort();
  if (completion.SelectRow < 0) return;
  if (keptSort && keptSort->LastColumn() >= 0) {
    // The sort the user chose, in the same direction; the next click on any
    // column goes on from there as it would have before.
    const int column = keptSort->LastColumn();
    FSortOrder = *keptSort;
    FSortOrder.Sorted(column);  // back to the direction of that sort,
    SortOnColumn(column);       // which sorting turns again
  }
  int row = completion.SelectRow;
  if (!selectFile.empty())
    for (int r = 0; r < FRows->rowCount(); ++r) {
      const TVordaSave* save = FRows->SaveOfItem(r);
      if (save && save->FileName == selectFile) {
        row = r;
        break;
      }
    }
  const bool previewed = ui->lstMain->selectionModel()->isRowSelected(row, QModelIndex());
  SelectRow(row);
  // Selecting a row that was selected already changes nothing to follow.
  if (previewed) lstMainClick();
}

void TfrmMain::WatchFolder() {
  // A list the user stopped loading stays as it is: following the folder
  // would load it all again. F5 does that when the user wants it.
  if (FSaves->Stopped()) {
    FWatch->Stop();
    return;
  }
  QStringList files;
  const platform::TNativeString folder = platform::WithTrailingDelimiter(FPath);
  for (int row = 0; row < FRows->rowCount() && files.size() < TFolderWatch::kMaxWatchedFiles; ++row)
    if (const TVordaSave* save = FRows->SaveOfItem(row)) files << FromNative(folder + save->FileName);
  // A name that is not valid Unicode has no display form that names it; such
  // a folder or file is not followed.
  FWatch->Watch(Path(), files);
}

bool TfrmMain::Idle() const { return !FLoad && ui->btnPath->isEnabled() && !QApplication::activeModalWidget(); }

void TfrmMain::OnFolderChanged() {
  // Busy: the folder dialog or a message is up, or a load runs. The change
  // is taken up once the window is idle again.
  if (!Idle()) {
    FWatch->Remind();
    return;
  }
  const TVordaSave* save = SelectedSave();
  FSelectFile = save ? save->FileName : platform::TNativeString();
  FKeptSort = FSortOrder;
  btnPathClick(nullptr);
}

void TfrmMain::DefaultSort() {
  FSortOrder.Reset();
  SortOnColumn(scFile);
}

void TfrmMain::lstMainColumnClick(int column) {
  if (!viewrules::TSortOrder::Valid(column)) return;
  SortOnColumn(column);
}

void TfrmMain::SortOnColumn(int column) {
  const std::int32_t direction = FSortOrder[column];
  FRows->Sort(column, direction, [this, column](int rowA, int rowB) { return lstMainCompare(rowA, rowB, column); });
  FSortOrder.Sorted(column);
  // The indicator shows the order just applied. A click on the header has
  // already moved it by the header's own rule, which this replaces.
  ui->lstMain->header()->setSortIndicator(
      column, FSortOrder.Arrow(column) == viewrules::saUp ? Qt::AscendingOrder : Qt::DescendingOrder);
  // The selected save moved with the sort; the list follows it.
  const QModelIndexList selected = ui->lstMain->selectionModel()->selectedRows();
  if (!selected.isEmpty()) ui->lstMain->scrollTo(selected.first());
}

int TfrmMain::lstMainCompare(int rowA, int rowB, int column) const {
  if (!viewrules::TSortOrder::Valid(column)) return 0;
  const std::size_t c = std::size_t(column);
  return CompareSaveRows(FRows->SaveOfItem(rowA), FRows->SaveOfItem(rowB), FRows->TextsOfItem(rowA)[c].toStdU16String(),
                         FRows->TextsOfItem(rowB)[c].toStdU16String(), column, FSortOrder[column]);
}

void TfrmMain::SelectRow(int row) {
  const QModelIndex index = FRows->index(row, 0);
  ui->lstMain->selectionModel()->setCurrentIndex(index,
                                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  ui->lstMain->scrollTo(index);
}

const TVordaSave* TfrmMain::SelectedSave() const {
  const QModelIndexList selected = ui->lstMain->selectionModel()->selectedRows();
  return selected.isEmpty() ? nullptr : FRows->SaveOfItem(selected.first().row());
}

void TfrmMain::lstMainClick() {
  // With no row selected the preview keeps what it shows.
  const QModelIndexList selected = ui->lstMain->selectionModel()->selectedRows();
  const TSaveRow* row = selected.isEmpty() ? nullptr : FRows->RowOfItem(selected.first().row());
  if (!row || !row->Save) return;
  const TVordaSave& save = *row->Save;
  FShotWanted = 0;
  if (!save.Screenshot && row->ScreenshotReleased) {
    // Not kept in memory: read again from the file, off the window's thread.
    // Until it arrives the preview shows nothing rather than another save.
    ui->imgView->SetImage(QImage());
    if (!FShotReader)
      FShotReader = std::make_unique<TScreenshotReader>(
          [this] { QCoreApplication::postEvent(this, new QEvent(WM_SCREENSHOTREAD)); });
    FShotWanted = ++FShotTickets;
    FShotFile = save.FileName;
    FShotReader->Request(FShotWanted, platform::WithTrailingDelimiter(FPath), save.FileName);
    return;
  }
  // The view gets a copy: a reload destroys the records and their bitmaps
  // but leaves the picture on screen alone.
  ShowScreenshot(save.FileName, save.Screenshot ? ImageFromBitmap(*save.Screenshot) : QImage());
}

void TfrmMain::ShowScreenshot(const platform::TNativeString& fileName, QImage image) {
  const QString file = FromNative(fileName);
  ui->imgView->setAccessibleName(image.isNull() ? tr("No screenshot of %1").arg(file)
                                                : tr("Screenshot of %1").arg(file));
  ui->imgView->SetImage(std::move(image));
}

void TfrmMain::OnScreenshotRead() {
  std::uint64_t ticket = 0;
  std::unique_ptr<platform::TBitmap> screenshot;
  if (!FShotReader || !FShotReader->Collect(ticket, screenshot)) return;
  // An answer for a row no longer selected, or from before a reload, is
  // dropped.
  if (ticket == 0 || ticket != FShotWanted) return;
  FShotWanted = 0;
  ShowScreenshot(FShotFile, screenshot ? ImageFromBitmap(*screenshot) : QImage());
}

void TfrmMain::lstMainDblClick() {
  const TVordaSave* save = SelectedSave();
  if (save) FOpenFileManager(Path(), save->FileName);
}

void TfrmMain::PressDefaultButton() {
  if (ui->btnPath->isEnabled()) ui->btnPath->click();
}

void TfrmMain::Reload() {
  if (ui->btnPath->isEnabled()) btnPathClick(nullptr);
}

void TfrmMain::splMainMoved(int, int) {
  const QList<int> sizes = ui->splMain->sizes();
  if (sizes.size() != 2) return;
  const viewrules::TPaneWidths panes = viewrules::SplitPanes(sizes[0] + sizes[1], sizes[0], viewrules::kMinPaneWidth);
  if (panes.List != sizes[0] || panes.Preview != sizes[1]) ui->splMain->setSizes({panes.List, panes.Preview});
}

void TfrmMain::SizeColumns() {
  // The layout's widths are made for its 8-point font; a larger desktop font
  // widens the columns alike, so that the texts they were made for fit.
  // The font's size as the desktop sets it, not as a font file rounds it.
  const QFont font = ui->lstMain->font();
  const double fontPixels =
      font.pointSizeF() > 0 ? font.pointSizeF() * ui->lstMain->logicalDpiY() / 72.0 : double(font.pixelSize());
  QHeaderView* header = ui->lstMain->header();
  for (int column = 0; column < scColumnCount; ++column)
    header->resizeSection(column, viewrules::ScaledWidth(viewrules::kColumnWidths[column], fontPixels));
}

void TfrmMain::NameForAccessibility() {
  static const bool installed = (QAccessible::installFactory(AccessibleWindowParts), true);
  (void)installed;
  ui->lstMain->setAccessibleName(tr("Saves"));
  ui->btnPath->setAccessibleName(tr("Path"));
  ui->btnPath->setAccessibleDescription(tr("Chooses the folder whose saves are listed"));
  ui->imgView->setAccessibleName(tr("Screenshot"));
}

void TfrmMain::KeepSelectionVisible() {
  // The selected row keeps its colours when the list loses the focus. They
  // are the window's: on a change of colour scheme the window hears of it
  // before the list has its new colours.
  QPalette palette = ui->lstMain->palette();
  for (const auto role : {QPalette::Highlight, QPalette::HighlightedText})
    palette.setColor(QPalette::Inactive, role, this->palette().color(QPalette::Active, role));
  ui->lstMain->setPalette(palette);
}
