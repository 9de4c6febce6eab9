#include "mainwindow/MainForm.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMessageBox>
#include <QProgressBar>
#include <QShortcut>
#include <QTimer>
#include <algorithm>

#include "mainwindow/FocusRing.h"
#include "mainwindow/ImageView.h"
#include "mainwindow/PathLabel.h"
#include "mainwindow/SaveListModel.h"
#include "mainwindow/SaveMime.h"
#include "mainwindow/SaveTreeView.h"
#include "mainwindow/SortHeader.h"
#include "savelist/ColumnWidths.h"
#include "savelist/ViewRules.h"
#include "ui_MainForm.h"

namespace {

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

// A column as wide as this at most, at the layout's font, unless its title
// needs more.
constexpr int kColumnCap = 400;

}  // namespace

std::u16string TQtWindowTexts::Text(TWindowText id) const {
  if (id < 0 || id >= wtCount) return {};
  return QCoreApplication::translate("TfrmMain", kWindowTexts[std::size_t(id)]).toStdU16String();
}

TfrmMain::TfrmMain(const std::vector<platform::TNativeString>& arguments, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::TfrmMain>()) {
  ui->setupUi(this);
  // The window may be made as small as the user likes.
  layout()->setSizeConstraint(QLayout::SetNoConstraint);

  FHeader = new TSortHeader(ui->lstMain);
  ui->lstMain->setHeader(FHeader);
  FRows = new TSaveListModel(FCycle.List(), FTexts, this);
  ui->lstMain->setModel(FRows);
  FRows->SetDragFile([this](int row) { return FCycle.FileOfRow(row); });
  // A row dragged out is the save's file, for copying only.
  ui->lstMain->setDragEnabled(true);
  ui->lstMain->setDragDropMode(QAbstractItemView::DragOnly);
  ui->lstMain->setDefaultDropAction(Qt::CopyAction);
  FHeader->setStretchLastSection(true);
  // The window sorts on header clicks itself; the view's own sorting stays
  // off, so that nothing sorts the rows a second time.
  FHeader->setSectionsClickable(true);
  FitColumns();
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

  // The load's progress beside the status line, while a load runs.
  FProgress = new QProgressBar(this);
  FProgress->setTextVisible(true);
  FProgress->hide();
  layout()->addWidget(FProgress);
  new TFocusRing(this, {ui->btnPath, ui->lstMain});

  FProgressTimer = new QTimer(this);
  FFollowTimer = new QTimer(this);
  for (QTimer* timer : {FProgressTimer, FFollowTimer}) timer->setSingleShot(true);
  connect(FProgressTimer, &QTimer::timeout, this, [this] { FCycle.OnTimer(ctProgress); });
  connect(FFollowTimer, &QTimer::timeout, this, [this] { FCycle.OnTimer(ctFollow); });

  connect(ui->btnPath, &QPushButton::clicked, this, [this] { btnPathClick(ui->btnPath); });
  connect(ui->lstMain->selectionModel(), &QItemSelectionModel::selectionChanged, this, &TfrmMain::lstMainClick);
  connect(ui->lstMain, &QAbstractItemView::doubleClicked, this, &TfrmMain::lstMainDblClick);
  connect(ui->splMain, &QSplitter::splitterMoved, this, &TfrmMain::splMainMoved);
  connect(FHeader, &QHeaderView::sectionClicked, this, &TfrmMain::lstMainColumnClick);
  connect(ui->lstMain, &TSaveTreeView::CopyRequested, this, [this] { FCycle.CopySelected(); });
  connect(ui->lstMain, &TSaveTreeView::RowMenuRequested, this, &TfrmMain::ShowRowMenu);

  // Qt honours default buttons only in dialogs: Enter presses the Path button
  // wherever the focus is in this window.
  for (const int key : {int(Qt::Key_Return), int(Qt::Key_Enter)}) {
    auto* enter = new QShortcut(QKeySequence(key), this);
    connect(enter, &QShortcut::activated, this, &TfrmMain::PressDefaultButton);
  }
  auto* reload = new QShortcut(QKeySequence(Qt::Key_F5), this);
  connect(reload, &QShortcut::activated, this, [this] { FCycle.Reload(); });
  auto* stop = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  connect(stop, &QShortcut::activated, this, &TfrmMain::StopLoad);
  // Ctrl+Q and Ctrl+W, as in every desktop program.
  for (const auto key : {QKeySequence::Quit, QKeySequence::Close}) {
    auto* close = new QShortcut(QKeySequence(key), this);
    connect(close, &QShortcut::activated, this, &QWidget::close);
  }

  FCycle.FormCreate(arguments);
}

TfrmMain::~TfrmMain() = default;

QString TfrmMain::Path() const { return FromNative(FCycle.Path()); }

void TfrmMain::customEvent(QEvent* event) {
  switch (int(event->type())) {
    case WM_DOLOAD: FCycle.Handle(ceDoLoad); return;
    case WM_LOADNEWS: FCycle.Handle(ceLoadNews); return;
    case WM_SCREENSHOTREAD: FCycle.Handle(ceScreenshotRead); return;
    case WM_FOLDERCHANGED: FCycle.Handle(ceFolderChanged); return;
    default: QWidget::customEvent(event);
  }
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

void TfrmMain::Post(TCycleEvent event) {
  // From any thread: Qt hands the event to the window's own.
  static constexpr QEvent::Type kTypes[] = {WM_DOLOAD, WM_LOADNEWS, WM_SCREENSHOTREAD, WM_FOLDERCHANGED};
  QCoreApplication::postEvent(this, new QEvent(kTypes[int(event)]));
}

void TfrmMain::StartTimer(TCycleTimer timer, int milliseconds) {
  (timer == ctProgress ? FProgressTimer : FFollowTimer)->start(milliseconds);
}

void TfrmMain::ShowBusy(bool busy) {
  if (busy) {
    // Disabling the focused control leaves the window without focus; it
    // goes back where it was once the controls are enabled again.
    FFocusBeforeLoad = focusWidget();
    ui->btnPath->setEnabled(false);
    ui->lstMain->setEnabled(false);
    return;
  }
  ui->btnPath->setEnabled(true);
  ui->lstMain->setEnabled(true);
  // The first load starts before the window is active, with nothing focused
  // yet: the list takes the focus so that the keyboard works at once.
  if (!focusWidget()) {
    if (FFocusBeforeLoad)
      FFocusBeforeLoad->setFocus(Qt::OtherFocusReason);
    else
      ui->lstMain->setFocus(Qt::OtherFocusReason);
  }
  FFocusBeforeLoad = nullptr;
}

void TfrmMain::ShowFolder(const platform::TNativeString& folderLine) { ui->lblPath->SetPath(FromNative(folderLine)); }

void TfrmMain::ShowRows() {
  FShownOrder = FCycle.List().OrderVersion();
  FSelecting = true;
  FRows->RowsReset();
  FSelecting = false;
  FHeader->SetArrows(FCycle.List().SortOrder());
  if (FCycle.List().Count() > 0) FitColumns();
}

void TfrmMain::ShowOrder() {
  // A sort that moved nothing leaves the list as it is laid out.
  if (FShownOrder != FCycle.List().OrderVersion()) {
    FShownOrder = FCycle.List().OrderVersion();
    FSelecting = true;
    FRows->RowsReordered();
    FSelecting = false;
  }
  FHeader->SetArrows(FCycle.List().SortOrder());
  ShowSelection(FCycle.List().Selected());
}

void TfrmMain::ShowSelection(std::int32_t row) {
  FSelecting = true;
  QItemSelectionModel* selection = ui->lstMain->selectionModel();
  if (row < 0) {
    selection->clearSelection();
  } else {
    const QModelIndex index = FRows->index(row, 0);
    selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    ui->lstMain->scrollTo(index);
  }
  FSelecting = false;
}

void TfrmMain::ShowEmptyText(const std::u16string& text) { ui->lstMain->SetEmptyText(QString::fromStdU16String(text)); }

void TfrmMain::ShowProgress(const std::u16string& text, std::int32_t done, std::int32_t found) {
  ui->lstMain->SetEmptyText(QString::fromStdU16String(text));
  if (text.empty()) {
    FProgress->hide();
    return;
  }
  // Before the folder is listed nothing is known of its size: the bar
  // shows that it is busy.
  FProgress->setRange(0, std::max(found, 0));
  FProgress->setValue(std::clamp(done, 0, std::max(found, 0)));
  FProgress->setFormat(QString::fromStdU16String(text));
  FProgress->show();
}

void TfrmMain::ShowStatus(const std::u16string& text) {
  ui->lblStatus->setText(QString::fromStdU16String(text));
  ui->lblStatus->setVisible(!text.empty());
}

void TfrmMain::ShowPreview(const platform::TBitmap* picture, const platform::TNativeString& fileName) {
  // The view gets a copy: a reload destroys the records and their bitmaps
  // but leaves the picture on screen alone.
  QImage image = picture ? ImageFromBitmap(*picture) : QImage();
  const QString file = FromNative(fileName);
  ui->imgView->setAccessibleName(image.isNull() ? tr("No screenshot of %1").arg(file)
                                                : tr("Screenshot of %1").arg(file));
  ui->imgView->SetImage(std::move(image));
}

bool TfrmMain::AskForFolder(platform::TNativeString& folder) {
  QString path = FromNative(folder);
  if (!BrowseForFolder(this, path, QString(), path, FFolderDialog)) return false;
  folder = platform::NativeFromDisplay(path.toStdU16String());
  return true;
}

void TfrmMain::ShowError(const std::u16string& message) {
  QMessageBox::critical(this, windowTitle(), QString::fromStdU16String(message));
}

void TfrmMain::OpenFileManager(const platform::TNativeString& folder, const platform::TNativeString& fileName) {
  FOpenFileManager(FromNative(folder), fileName);
}

void TfrmMain::OpenFolder(const platform::TNativeString& folder) { FOpenFileManager(FromNative(folder), {}); }

void TfrmMain::CopySave(const TSaveFile& file) {
  QGuiApplication::clipboard()->setMimeData(SaveMimeData(file).release());
}

void TfrmMain::CopyText(const std::u16string& text) {
  QGuiApplication::clipboard()->setText(QString::fromStdU16String(text));
}

void TfrmMain::ShowRowMenu(int row, QPoint global) {
  if (!FCycle.List().SaveOfItem(row) || !ui->lstMain->isEnabled()) return;
  // The menu acts on the row it was opened on, which becomes the selection.
  if (FCycle.List().Selected() != row) {
    FCycle.lstMainClick(row);
    ShowSelection(row);
  }
  // Opened without a nested event loop: the load cycle's news keep coming
  // while the menu is up.
  auto* menu = new QMenu(this);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  for (int action = 0; action < saActionCount; ++action) {
    QAction* entry = menu->addAction(QString::fromStdU16String(FTexts.Text(kSaveActionTitles[std::size_t(action)])));
    // By name: the list may have been loaded again while the menu was up.
    connect(entry, &QAction::triggered, this, [this, action, fileName = FCycle.List().SaveOfItem(row)->FileName] {
      FCycle.RunAction(TSaveAction(action), FCycle.List().Find(fileName));
    });
  }
  menu->setDefaultAction(menu->actions().value(saShowInFolder));
  menu->popup(global);
}

void TfrmMain::lstMainClick() {
  if (FSelecting) return;
  const QModelIndexList selected = ui->lstMain->selectionModel()->selectedRows();
  FCycle.lstMainClick(selected.isEmpty() ? -1 : selected.first().row());
}

void TfrmMain::PressDefaultButton() {
  if (ui->btnPath->isEnabled()) ui->btnPath->click();
}

void TfrmMain::splMainMoved(int, int) {
  const QList<int> sizes = ui->splMain->sizes();
  if (sizes.size() != 2) return;
  const viewrules::TPaneWidths panes = viewrules::SplitPanes(sizes[0] + sizes[1], sizes[0], viewrules::kMinPaneWidth);
  if (panes.List != sizes[0] || panes.Preview != sizes[1]) ui->splMain->setSizes({panes.List, panes.Preview});
}

void TfrmMain::FitColumns() {
  // The layout's widths are made for its 8-point font; a larger desktop font
  // widens them alike. The font's size as the desktop sets it, not as a font
  // file rounds it.
  const QFont font = ui->lstMain->font();
  const double fontPixels =
      font.pointSizeF() > 0 ? font.pointSizeF() * ui->lstMain->logicalDpiY() / 72.0 : double(font.pixelSize());
  const QFontMetrics metrics(font);
  const int inset = CellTextInset(ui->lstMain);
  TColumnWidths titles{}, minimum{};
  for (int column = 0; column < scColumnCount; ++column) {
    titles[std::size_t(column)] = FHeader->TitleWidth(column);
    minimum[std::size_t(column)] = viewrules::ScaledWidth(kSaveColumns[std::size_t(column)].Width, fontPixels);
  }
  const TColumnWidths widths = FitColumnWidths(
      FCycle.List(),
      [&](int, const std::u16string& text) {
        return metrics.horizontalAdvance(QString::fromStdU16String(text)) + inset;
      },
      titles, minimum, viewrules::ScaledWidth(kColumnCap, fontPixels), ui->lstMain->viewport()->width());
  for (int column = 0; column < scColumnCount; ++column) FHeader->resizeSection(column, widths[std::size_t(column)]);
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
