// The main window on the offscreen platform: load cycle, rows, preview,
// folder line, file-manager request, start-up folder, sorting and the folder
// picker.
#include <QAbstractItemModelTester>
#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QSplitter>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QUrl>
#include <filesystem>
#include <optional>
#include <set>
#include <stdexcept>

#include "SaveWriter.h"
#include "mainwindow/ImageView.h"
#include "mainwindow/MainForm.h"
#include "mainwindow/PathLabel.h"
#include "mainwindow/SaveListModel.h"
#include "platform/codepage.h"
#include "platform/collate.h"
#include "text/TimeTexts.h"

namespace {

namespace fs = std::filesystem;

fs::path PathOf(const QString& dir) { return fs::path(dir.toStdU16String()); }

void WriteSave(const QString& dir, const char* name, const savewriter::SaveContent& save) {
  savewriter::WriteFile(PathOf(dir) / name, savewriter::BuildSave(save));
}

// A screenshot whose pixel at (x, y) in storage order has blue x, green y,
// red 100 + seed and a fourth byte of 0, which must not matter.
savewriter::Screenshot Shot(std::int32_t width, std::int32_t storedHeight, std::uint8_t seed) {
  savewriter::Screenshot shot;
  shot.Width = width;
  shot.Height = storedHeight;
  const int rows = std::abs(storedHeight);
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < width; ++x)
      shot.Pixels.insert(shot.Pixels.end(), {std::uint8_t(x), std::uint8_t(y), std::uint8_t(100 + seed), 0});
  return shot;
}

savewriter::SaveContent SaveWithShot(std::uint32_t index, std::int32_t width, std::int32_t storedHeight) {
  savewriter::SaveContent save = savewriter::SampleSave(index, 1, 1);
  save.Shot = Shot(width, storedHeight, std::uint8_t(index));
  return save;
}

// The picture a save made by SaveWithShot must show: its top row is the
// first stored row when the stored height is positive, the last otherwise.
QImage ExpectedPicture(std::uint32_t index, int width, int storedHeight) {
  const int rows = std::abs(storedHeight);
  QImage image(width, rows, QImage::Format_RGB32);
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < width; ++x) {
      const int storedRow = storedHeight > 0 ? y : rows - 1 - y;
      image.setPixel(x, y, qRgb(100 + int(index), storedRow, x));
    }
  return image;
}

struct Window {
  explicit Window(const QStringList& arguments) : form(arguments) {
    // A test never waits for a real dialog: unless it answers the dialog
    // itself, the Path button's dialog is cancelled.
    form.SetFolderDialog([](QWidget*, const QString&, const QUrl&) { return QUrl(); });
    list = form.findChild<QTreeView*>("lstMain");
    button = form.findChild<QPushButton*>("btnPath");
    label = form.findChild<TPathLabel*>("lblPath");
    image = form.findChild<TImageView*>("imgView");
    panel = form.findChild<QLabel*>("pnlView");
    splitter = form.findChild<QSplitter*>("splMain");
  }

  // Runs the first load, which the window posts to itself.
  void Load() { QCoreApplication::sendPostedEvents(&form, TfrmMain::WM_DOLOAD); }

  void Show() {
    form.show();
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
  }

  int Rows() const { return list->model()->rowCount(); }

  QString Text(int row, int column) const { return list->model()->index(row, column).data().toString(); }

  QStringList RowTexts(int row) const {
    QStringList texts;
    for (int column = 0; column < list->model()->columnCount(); ++column) texts << Text(row, column);
    return texts;
  }

  // The row of a file, whatever order the list is in; -1 when not listed.
  int RowOf(const QString& fileName) const {
    for (int row = 0; row < Rows(); ++row)
      if (Text(row, 0) == fileName) return row;
    return -1;
  }

  int SelectedRow() const {
    const QModelIndexList rows = list->selectionModel()->selectedRows();
    return rows.size() == 1 ? rows.first().row() : -1;
  }

  QPoint RowCentre(int row) const { return list->visualRect(list->model()->index(row, 1)).center(); }

  // The file names of all rows, top to bottom.
  QStringList Files() const {
    QStringList files;
    for (int row = 0; row < Rows(); ++row) files << Text(row, 0);
    return files;
  }

  QHeaderView* Header() const { return list->header(); }

  // A mouse click on a column's header, as the user sorts.
  void ClickHeader(int column) const {
    QHeaderView* header = Header();
    const QPoint centre(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                        header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, centre);
  }

  // The records behind the rows, whatever their order.
  std::set<const TVordaSave*> Records() const {
    const auto* model = qobject_cast<const TSaveListModel*>(list->model());
    std::set<const TVordaSave*> records;
    for (int row = 0; model && row < Rows(); ++row) records.insert(model->SaveOfItem(row));
    return records;
  }

  TfrmMain form;
  QTreeView* list = nullptr;
  QPushButton* button = nullptr;
  TPathLabel* label = nullptr;
  TImageView* image = nullptr;
  QLabel* panel = nullptr;
  QSplitter* splitter = nullptr;
};

QStringList Args(const QString& folder) { return {QStringLiteral("pellomar"), folder}; }

// Sets (or, with nullopt, unsets) environment variables for a scope.
class ScopedEnvironment {
 public:
  ScopedEnvironment(std::initializer_list<std::pair<const char*, std::optional<QByteArray>>> values) {
    for (const auto& [name, value] : values) {
      saved_.emplace_back(name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
      Set(name, value);
    }
  }
  ~ScopedEnvironment() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) Set(it->first.constData(), it->second);
  }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  static void Set(const char* name, const std::optional<QByteArray>& value) {
    if (value)
      qputenv(name, *value);
    else
      qunsetenv(name);
  }
  std::vector<std::pair<QByteArray, std::optional<QByteArray>>> saved_;
};

// Where the game keeps its saves in a Proton prefix of the default Steam
// library, below a home folder.
const QString kProtonSaves = QStringLiteral(
    "/.local/share/Steam/steamapps/compatdata/2301/pfx/drive_c/users/steamuser/Saved Games/Vorda/SaveGames");

// Under Wine and Proton the save folders are found below $HOME; Windows asks
// the shell for the user's folders instead.
bool SaveFoldersFollowHome() { return QSysInfo::kernelType() != QStringLiteral("winnt"); }

// A FILETIME high half in March 2026.
constexpr std::uint64_t kHigh = 31241156;
constexpr std::uint64_t Stamp(std::uint64_t high, std::uint32_t low) { return high << 32 | low; }

// Three saves whose six columns put them in six different orders. The time
// stamps are minutes apart: two share their high half and have low halves
// 2^31 + 2^28 apart, the third is just past the next high half.
void WriteThreeSaves(const QString& dir) {
  savewriter::SaveContent a = SaveWithShot(1, 2, 2), b = SaveWithShot(2, 3, 2), c = SaveWithShot(3, 4, 2);
  a.Name = u"charlie", b.Name = u"Alpha", c.Name = u"delta";
  a.Chapter = 10, b.Chapter = 2, c.Chapter = 9;
  a.PlayTime = 3600, b.PlayTime = 3 * 86400, c.PlayTime = 59;
  a.DateTime = Stamp(kHigh, 0x10000000), b.DateTime = Stamp(kHigh + 1, 0x10), c.DateTime = Stamp(kHigh, 0xA0000000);
  a.World = "Vorda", b.World = "ombria", c.World = "Kest";
  WriteSave(dir, "a.save", a);
  WriteSave(dir, "B.save", b);
  WriteSave(dir, "c.save", c);
}

// The ascending order of WriteThreeSaves per column; descending is the
// reverse.
const QStringList kAscending[scColumnCount] = {
    {"a.save", "B.save", "c.save"},  // File, ignoring case
    {"B.save", "a.save", "c.save"},  // Name, ignoring case
    {"B.save", "c.save", "a.save"},  // Chapter by value: 2, 9, 10
    {"c.save", "a.save", "B.save"},  // PlayTime by value
    {"a.save", "c.save", "B.save"},  // DateTime as one 64-bit number
    {"c.save", "B.save", "a.save"},  // World, ignoring case
};

QStringList Reversed(QStringList list) {
  std::reverse(list.begin(), list.end());
  return list;
}

// Answers the folder dialog for a test and notes how it was asked.
struct FolderDialog {
  TFolderDialog Hook() {
    return [this](QWidget* owner, const QString& title, const QUrl& initialFolder) {
      ++Calls;
      Owner = owner;
      Title = title;
      InitialFolder = initialFolder;
      return Answer;
    };
  }
  QUrl Answer;
  int Calls = 0;
  QWidget* Owner = nullptr;
  QString Title = QStringLiteral("not asked");
  QUrl InitialFolder;
};

// Restores the current directory at the end of a test that changes it.
struct CurrentDirectory {
  CurrentDirectory() : saved(QDir::currentPath()) {}
  ~CurrentDirectory() { QDir::setCurrent(saved); }
  QString saved;
};

}  // namespace

class TMainFormTest : public QObject {
  Q_OBJECT

 private slots:
  void controlsAndColumns();
  void rowsAndTextsAfterLoad();
  void failureInTheMiddleOfALoad();
  void previewAfterLoadShowsRowZero_data();
  void previewAfterLoadShowsRowZero();
  void previewFollowsClicksAndKeys();
  void previewOfSaveWithoutScreenshot();
  void previewUnchangedForEmptyFolder();
  void folderLineForRootFolder();
  void folderLineForLongPath();
  void elidePathKeepsLastComponent_data();
  void elidePathKeepsLastComponent();
  void doubleClickAsksFileManager();
  void startUpFolder_data();
  void startUpFolder();
  void relativeFolderStaysRelative();
  void enterPressesPathButtonAndF5Reloads();
  void splitterLimits();
  void sortSequences_data();
  void sortSequences();
  void reloadStartsEveryColumnAscending();
  void compareByValueIgnoringCase();
  void sortRowsWithoutRecords();
  void folderPicker_data();
  void folderPicker();
  void emptyFolderKeepsSortDirections();
  void browseForFolder_data();
  void browseForFolder();
};

void TMainFormTest::controlsAndColumns() {
  QTemporaryDir dir;
  Window w(Args(dir.path()));
  QCOMPARE(w.form.windowTitle(), QStringLiteral("Pellomar"));
  QCOMPARE(w.button->text(), QStringLiteral("&Path"));
  QCOMPARE(w.panel->text(), QStringLiteral("screenshot"));
  const QStringList titles{"File", "Name", "Chapter", "PlayTime", "DateTime", "World"};
  const QList<int> widths{128, 200, 50, 150, 128, 64};
  QCOMPARE(w.list->model()->columnCount(), titles.size());
  for (int column = 0; column < titles.size(); ++column) {
    QCOMPARE(w.list->model()->headerData(column, Qt::Horizontal).toString(), titles[column]);
    QCOMPARE(w.list->header()->sectionSize(column), widths[column]);
  }
  QCOMPARE(w.list->selectionMode(), QAbstractItemView::SingleSelection);
  QCOMPARE(w.list->selectionBehavior(), QAbstractItemView::SelectRows);
  QCOMPARE(w.list->editTriggers(), QAbstractItemView::NoEditTriggers);
  // The selection keeps its colours without the focus.
  const QPalette palette = w.list->palette();
  QCOMPARE(palette.color(QPalette::Inactive, QPalette::Highlight),
           palette.color(QPalette::Active, QPalette::Highlight));
}

void TMainFormTest::rowsAndTextsAfterLoad() {
  QTemporaryDir dir;
  savewriter::SaveContent full = SaveWithShot(3, 4, 2);
  full.Name = u"Ночь у моря";
  full.Chapter = 7;
  full.PlayTime = 93784;
  full.DateTime = 134179745660000000ull;
  full.World = "Caf\xE9";
  WriteSave(dir.path(), "full.save", full);
  savewriter::WriteFile(PathOf(dir.path()) / "short.save", savewriter::Bytes(10, 0));

  Window w(Args(dir.path()));
  QAbstractItemModelTester tester(w.list->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
  w.Load();

  QCOMPARE(w.Rows(), 2);
  const int fullRow = w.RowOf("full.save");
  QVERIFY(fullRow >= 0);
  QCOMPARE(w.RowTexts(fullRow), (QStringList{"full.save", QString::fromStdU16String(u"Ночь у моря"), "7",
                                             QString::fromStdU16String(text::FormatPlayTime(93784)),
                                             QString::fromStdU16String(text::FormatFileTime(
                                                 {std::uint32_t(full.DateTime), std::uint32_t(full.DateTime >> 32)})),
                                             QString::fromStdU16String(platform::AnsiToDisplay("Caf\xE9"))}));
  // A file that could not be read shows its name and the initial values.
  QCOMPARE(w.RowTexts(w.RowOf("short.save")),
           (QStringList{"short.save", "", "0", QString::fromStdU16String(text::FormatPlayTime(0)),
                        QString::fromStdU16String(text::FormatFileTime({})), ""}));
  QVERIFY(w.button->isEnabled());
  QVERIFY(w.list->isEnabled());
  QCOMPARE(w.SelectedRow(), 0);

  // A reload replaces the rows; the model stays consistent throughout.
  fs::remove(PathOf(dir.path()) / "short.save");
  w.form.btnPathClick(nullptr);
  QCOMPARE(w.Rows(), 1);
  QCOMPARE(w.Text(0, 0), QStringLiteral("full.save"));
}

void TMainFormTest::failureInTheMiddleOfALoad() {
  QTemporaryDir dir;
  for (std::uint32_t i = 0; i < 4; ++i)
    WriteSave(dir.path(), ("s" + std::to_string(i) + ".save").c_str(), SaveWithShot(i, 2, 2));

  Window w(Args(dir.path()));
  int calls = 0;
  w.form.SetRowTexts([&calls](const TVordaSave& save) {
    if (++calls == 3) throw std::runtime_error("Broken template in the text table");
    return SaveRowTexts(save);
  });

  // The error message comes after the completion: while it is up, the
  // controls are enabled again and the rows made before the error are there.
  bool boxSeen = false;
  QString boxText;
  bool enabledUnderBox = false;
  int rowsUnderBox = -1, selectedUnderBox = -2;
  QTimer poll;
  connect(&poll, &QTimer::timeout, &poll, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    poll.stop();
    boxSeen = true;
    boxText = box->text();
    enabledUnderBox = w.button->isEnabled() && w.list->isEnabled();
    rowsUnderBox = w.Rows();
    selectedUnderBox = w.SelectedRow();
    box->close();
  });
  poll.start(10);
  QTimer::singleShot(5000, &poll, [&] {
    // No box: leave any modal loop so that the test fails instead of hanging.
    if (auto* modal = QApplication::activeModalWidget()) modal->close();
  });
  w.Load();
  poll.stop();

  QVERIFY(boxSeen);
  QCOMPARE(boxText, QStringLiteral("Broken template in the text table"));
  QVERIFY(enabledUnderBox);
  QCOMPARE(rowsUnderBox, 2);
  QCOMPARE(selectedUnderBox, 0);
  QVERIFY(w.button->isEnabled());
  QVERIFY(w.list->isEnabled());
  QVERIFY(!w.image->Image().isNull());

  // The next load, without the fault, lists everything.
  w.form.SetRowTexts(SaveRowTexts);
  w.form.btnPathClick(nullptr);
  QCOMPARE(w.Rows(), 4);
}

void TMainFormTest::previewAfterLoadShowsRowZero_data() {
  QTest::addColumn<int>("storedHeight");
  QTest::newRow("rows top-down") << 3;
  QTest::newRow("rows bottom-up") << -3;
}

void TMainFormTest::previewAfterLoadShowsRowZero() {
  QFETCH(int, storedHeight);
  QTemporaryDir dir;
  WriteSave(dir.path(), "a.save", SaveWithShot(1, 5, storedHeight));
  WriteSave(dir.path(), "b.save", SaveWithShot(2, 4, storedHeight));

  Window w(Args(dir.path()));
  QVERIFY(w.image->Image().isNull());
  w.Load();
  QCOMPARE(w.SelectedRow(), 0);
  const bool aFirst = w.Text(0, 0) == QStringLiteral("a.save");
  const QImage expected = aFirst ? ExpectedPicture(1, 5, storedHeight) : ExpectedPicture(2, 4, storedHeight);
  QCOMPARE(w.image->Image().convertToFormat(QImage::Format_RGB32), expected);
}

void TMainFormTest::previewFollowsClicksAndKeys() {
  QTemporaryDir dir;
  for (std::uint32_t i = 0; i < 3; ++i)
    WriteSave(dir.path(), ("s" + std::to_string(i) + ".save").c_str(), SaveWithShot(i, 3 + int(i), 2));
  Window w(Args(dir.path()));
  w.Show();
  w.Load();
  auto pictureOf = [&](int row) {
    const std::uint32_t index = std::uint32_t(w.Text(row, 0).mid(1, 1).toInt());
    return ExpectedPicture(index, 3 + int(index), 2);
  };
  QCOMPARE(w.image->Image(), pictureOf(0));

  QTest::mouseClick(w.list->viewport(), Qt::LeftButton, {}, w.RowCentre(2));
  QCOMPARE(w.SelectedRow(), 2);
  QCOMPARE(w.image->Image(), pictureOf(2));

  // The keyboard moves the preview along with the selection.
  w.list->setFocus();
  QTest::keyClick(w.list, Qt::Key_Up);
  QCOMPARE(w.SelectedRow(), 1);
  QCOMPARE(w.image->Image(), pictureOf(1));

  // A click below the last row leaves the preview alone.
  const QPoint below(w.RowCentre(2).x(), w.list->visualRect(w.list->model()->index(2, 1)).bottom() + 40);
  QVERIFY(below.y() < w.list->viewport()->height());
  QTest::mouseClick(w.list->viewport(), Qt::LeftButton, {}, below);
  QCOMPARE(w.image->Image(), pictureOf(1));
}

void TMainFormTest::previewOfSaveWithoutScreenshot() {
  QTemporaryDir dir;
  savewriter::SaveContent noShot = savewriter::SampleSave(4, 1, 1);
  noShot.Shot.reset();  // a head of zeros: width 0, no bitmap
  WriteSave(dir.path(), "a.save", noShot);
  WriteSave(dir.path(), "b.save", SaveWithShot(5, 3, 3));

  Window w(Args(dir.path()));
  w.Load();
  const int withShot = w.RowOf("b.save"), without = w.RowOf("a.save");
  w.list->setCurrentIndex(w.list->model()->index(withShot, 0));
  QCOMPARE(w.image->Image(), ExpectedPicture(5, 3, 3));
  w.list->setCurrentIndex(w.list->model()->index(without, 0));
  QVERIFY(w.image->Image().isNull());
  QCOMPARE(w.panel->text(), QStringLiteral("screenshot"));
}

void TMainFormTest::previewUnchangedForEmptyFolder() {
  QTemporaryDir dir;
  {
    Window empty(Args(dir.path()));
    empty.Load();
    QCOMPARE(empty.Rows(), 0);
    QVERIFY(empty.image->Image().isNull());
    QCOMPARE(empty.panel->text(), QStringLiteral("screenshot"));
    QVERIFY(empty.button->isEnabled());
  }

  WriteSave(dir.path(), "a.save", SaveWithShot(6, 4, 4));
  Window w(Args(dir.path()));
  w.Load();
  QCOMPARE(w.image->Image(), ExpectedPicture(6, 4, 4));
  // The folder empties: the reload destroys the record, whose copy stays.
  fs::remove(PathOf(dir.path()) / "a.save");
  w.form.btnPathClick(nullptr);
  QCOMPARE(w.Rows(), 0);
  QCOMPARE(w.SelectedRow(), -1);
  QCOMPARE(w.image->Image(), ExpectedPicture(6, 4, 4));
  QVERIFY(w.button->isEnabled());
  QVERIFY(w.list->isEnabled());
}

void TMainFormTest::folderLineForRootFolder() {
  Window root(Args("/"));
  root.Load();
  QCOMPARE(root.label->text(), QStringLiteral("/"));
  QCOMPARE(root.label->toolTip(), QStringLiteral("/"));

  QTemporaryDir dir;
  Window trailing(Args(dir.path() + "/"));
  trailing.Show();
  trailing.Load();
  QCOMPARE(trailing.label->text(), dir.path());
}

void TMainFormTest::folderLineForLongPath() {
  QTemporaryDir dir;
  QString path = dir.path();
  for (int i = 0; i < 6; ++i) path += QStringLiteral("/a rather long folder name, number %1").arg(i);
  path += QStringLiteral("/Saves & Co");
  QVERIFY(QDir().mkpath(path));

  Window w(Args(path));
  w.form.resize(744, 409);
  w.Show();
  w.Load();
  const QString shown = w.label->text();
  QVERIFY2(shown != path, qPrintable(shown));
  QVERIFY2(shown.endsWith(QStringLiteral("…/Saves & Co")), qPrintable(shown));
  QVERIFY(path.startsWith(shown.left(shown.indexOf(QChar(0x2026)))));
  QVERIFY(w.label->fontMetrics().horizontalAdvance(shown) <= w.label->contentsRect().width());
  QCOMPARE(w.label->toolTip(), path);

  // Wider, the label shows more; wide enough, all of it.
  w.form.resize(1400, 409);
  QTRY_VERIFY(w.label->text().size() > shown.size());
  w.form.resize(6000, 409);
  QTRY_COMPARE(w.label->text(), path);
}

void TMainFormTest::elidePathKeepsLastComponent_data() {
  QTest::addColumn<QString>("path");
  QTest::addColumn<int>("widthInLetters");
  QTest::addColumn<QString>("mustEndWith");
  QTest::newRow("fits") << "/home/a" << 40 << "/home/a";
  QTest::newRow("head shortened") << "/home/someone/.local/share/Vorda/SaveGames" << 24 << "…/SaveGames";
  QTest::newRow("last component cut") << "/home/Averyveryverylonglastcomponentname" << 12 << "…";
  QTest::newRow("no delimiter") << "Averyveryverylongname" << 8 << "…";
  QTest::newRow("letters of two units") << "/x/\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600"
                                        << 4 << "…";
}

void TMainFormTest::elidePathKeepsLastComponent() {
  QFETCH(QString, path);
  QFETCH(int, widthInLetters);
  QFETCH(QString, mustEndWith);
  const QFontMetrics metrics(QApplication::font());
  const int width = widthInLetters * metrics.horizontalAdvance(QLatin1Char('x'));
  const QString shown = ElidePath(path, metrics, width);
  QVERIFY2(shown.endsWith(mustEndWith), qPrintable(shown));
  QVERIFY2(metrics.horizontalAdvance(shown) <= width, qPrintable(shown));
  // Never half a letter: no lone surrogate.
  for (qsizetype i = 0; i < shown.size(); ++i) {
    if (shown[i].isHighSurrogate())
      QVERIFY(i + 1 < shown.size() && shown[++i].isLowSurrogate());
    else
      QVERIFY(!shown[i].isLowSurrogate());
  }
}

void TMainFormTest::doubleClickAsksFileManager() {
  QTemporaryDir dir;
  WriteSave(dir.path(), "Slot 03, \"harbour\".save", SaveWithShot(1, 2, 2));
  WriteSave(dir.path(), "other.save", SaveWithShot(2, 2, 2));
  Window w(Args(dir.path()));
  QStringList requests;
  w.form.SetFileManagerOpener([&requests](const QString& folder, const platform::NativeString& fileName) {
    requests << folder + QLatin1Char('|') + QString::fromStdU16String(platform::DisplayName(fileName));
  });
  w.Show();
  w.Load();
  const int row = w.RowOf("Slot 03, \"harbour\".save");
  // A double click arrives as a click followed by the double click.
  QTest::mouseClick(w.list->viewport(), Qt::LeftButton, {}, w.RowCentre(row));
  QTest::mouseDClick(w.list->viewport(), Qt::LeftButton, {}, w.RowCentre(row));
  QCOMPARE(requests, QStringList{dir.path() + "|Slot 03, \"harbour\".save"});

  // Nothing selected, nothing asked.
  w.list->selectionModel()->clearSelection();
  w.form.lstMainDblClick();
  QCOMPARE(requests.size(), 1);
}

void TMainFormTest::startUpFolder_data() {
  QTest::addColumn<QString>("argument");      // relative to the test folder; "-" for none
  QTest::addColumn<bool>("gameSavesInHome");  // a Proton prefix with saves
  QTest::addColumn<QString>("listed");        // "argument", "default" or "current"
  QTest::newRow("existing folder") << "given" << false << "argument";
  QTest::newRow("file") << "given/a.save" << false << "current";
  QTest::newRow("missing path") << "nowhere" << false << "current";
  QTest::newRow("empty argument") << "" << false << "current";
  QTest::newRow("no argument") << "-" << false << "current";
  QTest::newRow("no argument, saves in a Proton prefix") << "-" << true << "default";
  QTest::newRow("missing path, saves in a Proton prefix") << "nowhere" << true << "default";
  QTest::newRow("file, saves in a Proton prefix") << "given/a.save" << true << "default";
  QTest::newRow("existing folder before the Proton prefix") << "given" << true << "argument";
}

void TMainFormTest::startUpFolder() {
  QFETCH(QString, argument);
  QFETCH(bool, gameSavesInHome);
  QFETCH(QString, listed);
  if (gameSavesInHome && !SaveFoldersFollowHome()) QSKIP("The save folders are found through the shell here");
  QTemporaryDir dir;
  QVERIFY(QDir(dir.path()).mkpath("given"));
  QVERIFY(QDir(dir.path()).mkpath("current"));
  QVERIFY(QDir(dir.path()).mkpath("home"));
  WriteSave(dir.path() + "/given", "a.save", SaveWithShot(1, 2, 2));
  WriteSave(dir.path() + "/current", "c.save", SaveWithShot(2, 2, 2));
  const QString home = dir.path() + "/home";
  const QString gameSaves = home + kProtonSaves;
  if (gameSavesInHome) {
    QVERIFY(QDir().mkpath(gameSaves));
    WriteSave(gameSaves, "p.save", SaveWithShot(3, 2, 2));
  }
  // A home of the test's own, so that saves of the user's own games never
  // count, and none of the variables that point elsewhere.
  const ScopedEnvironment environment{
      {"HOME", QFile::encodeName(home)}, {"WINEPREFIX", std::nullopt}, {"XDG_CONFIG_HOME", std::nullopt}};
  CurrentDirectory restore;
  QVERIFY(QDir::setCurrent(dir.path() + "/current"));

  QStringList arguments{"pellomar"};
  if (argument != "-") arguments << (argument.isEmpty() ? QString() : dir.path() + "/" + argument);
  Window w(arguments);
  w.Load();
  const QString expected = listed == "argument"  ? dir.path() + "/" + argument
                           : listed == "default" ? gameSaves
                                                 : QDir::currentPath();
  const QString file = listed == "argument" ? "a.save" : listed == "default" ? "p.save" : "c.save";
  QCOMPARE(w.form.Path(), QDir::toNativeSeparators(expected));
  QCOMPARE(w.label->toolTip(), QDir::toNativeSeparators(expected));
  QCOMPARE(w.Rows(), 1);
  QCOMPARE(w.Text(0, 0), file);
}

void TMainFormTest::relativeFolderStaysRelative() {
  QTemporaryDir dir;
  QVERIFY(QDir(dir.path()).mkpath("sub/saves"));
  WriteSave(dir.path() + "/sub/saves", "r.save", SaveWithShot(1, 2, 2));
  CurrentDirectory restore;
  QVERIFY(QDir::setCurrent(dir.path()));

  Window w(Args("sub/saves"));
  QString askedFolder;
  w.form.SetFileManagerOpener(
      [&askedFolder](const QString& folder, const platform::NativeString&) { askedFolder = folder; });
  w.Load();
  QCOMPARE(w.label->text(), QStringLiteral("sub/saves"));
  QCOMPARE(w.Rows(), 1);
  w.form.lstMainDblClick();
  QCOMPARE(askedFolder, QStringLiteral("sub/saves"));
}

void TMainFormTest::enterPressesPathButtonAndF5Reloads() {
  QTemporaryDir dir;
  WriteSave(dir.path(), "a.save", SaveWithShot(1, 2, 2));
  Window w(Args(dir.path()));
  w.Show();
  w.Load();
  QSignalSpy pressed(w.button, &QPushButton::clicked);

  // Tab goes from the Path button to the list and back.
  w.button->setFocus();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  QCOMPARE(QApplication::focusWidget(), w.list);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  QCOMPARE(QApplication::focusWidget(), w.button);

  // Enter presses the Path button from the list as well as from the button.
  // The focus is where it was after the load that the button started.
  w.list->setFocus();
  QTest::keyClick(w.list, Qt::Key_Return);
  QCOMPARE(pressed.count(), 1);
  QCOMPARE(QApplication::focusWidget(), w.list);
  w.button->setFocus();
  QTest::keyClick(w.button, Qt::Key_Enter, Qt::KeypadModifier);
  QCOMPARE(pressed.count(), 2);
  QCOMPARE(QApplication::focusWidget(), w.button);

  // F5 reloads the folder without the button.
  WriteSave(dir.path(), "b.save", SaveWithShot(2, 2, 2));
  w.list->setFocus();
  QTest::keyClick(w.list, Qt::Key_F5);
  QCOMPARE(pressed.count(), 2);
  QCOMPARE(w.Rows(), 2);
  QCOMPARE(w.SelectedRow(), 0);
}

void TMainFormTest::splitterLimits() {
  QTemporaryDir dir;
  Window w(Args(dir.path()));
  w.form.resize(744, 409);
  w.Show();
  w.Load();
  QCOMPARE(w.splitter->sizes(), (QList<int>{597, 144}));
  QWidget* handle = w.splitter->handle(1);
  // Drags the handle so that the list would be toListWidth wide. The handle
  // moves with the drag, so every position is worked out from the splitter.
  auto drag = [&](int toListWidth) {
    const int y = handle->height() / 2;
    const int grip = handle->width() / 2;
    QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(grip, y));
    const QPoint target = w.splitter->mapToGlobal(QPoint(toListWidth + grip, 0));
    QTest::mouseMove(handle, QPoint(handle->mapFromGlobal(target).x(), y));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(handle->mapFromGlobal(target).x(), y));
    return w.splitter->sizes();
  };
  const int total = 597 + 144;
  // A preview of 60 pixels stays; one of 20 closes.
  QCOMPARE(drag(total - 60), (QList<int>{total - 60, 60}));
  QCOMPARE(drag(total - 20), (QList<int>{total, 0}));
  // The list never goes below 30 pixels.
  QCOMPARE(drag(5), (QList<int>{30, total - 30}));
}

void TMainFormTest::sortSequences_data() {
  QTest::addColumn<QList<int>>("clicks");  // columns clicked in turn after the load
  QTest::addColumn<QStringList>("files");  // the order the last sort leaves
  QTest::addColumn<int>("indicatorColumn");
  QTest::addColumn<Qt::SortOrder>("indicatorOrder");
  const auto up = Qt::AscendingOrder, down = Qt::DescendingOrder;
  QTest::newRow("load") << QList<int>{} << kAscending[scFile] << int(scFile) << up;
  QTest::newRow("File first after a load") << QList<int>{scFile} << Reversed(kAscending[scFile]) << int(scFile) << down;
  QTest::newRow("File twice after a load") << QList<int>{scFile, scFile} << kAscending[scFile] << int(scFile) << up;
  QTest::newRow("Chapter") << QList<int>{scChapter} << kAscending[scChapter] << int(scChapter) << up;
  QTest::newRow("Chapter twice") << QList<int>{scChapter, scChapter} << Reversed(kAscending[scChapter])
                                 << int(scChapter) << down;
  QTest::newRow("Chapter three times") << QList<int>{scChapter, scChapter, scChapter} << kAscending[scChapter]
                                       << int(scChapter) << up;
  QTest::newRow("Name, File, Name") << QList<int>{scName, scFile, scName} << Reversed(kAscending[scName]) << int(scName)
                                    << down;
  QTest::newRow("Name, Chapter, Chapter")
      << QList<int>{scName, scChapter, scChapter} << Reversed(kAscending[scChapter]) << int(scChapter) << down;
  QTest::newRow("Name") << QList<int>{scName} << kAscending[scName] << int(scName) << up;
  QTest::newRow("PlayTime") << QList<int>{scPlayTime} << kAscending[scPlayTime] << int(scPlayTime) << up;
  QTest::newRow("PlayTime twice") << QList<int>{scPlayTime, scPlayTime} << Reversed(kAscending[scPlayTime])
                                  << int(scPlayTime) << down;
  QTest::newRow("DateTime") << QList<int>{scDateTime} << kAscending[scDateTime] << int(scDateTime) << up;
  QTest::newRow("DateTime twice") << QList<int>{scDateTime, scDateTime} << Reversed(kAscending[scDateTime])
                                  << int(scDateTime) << down;
  QTest::newRow("World") << QList<int>{scWorld} << kAscending[scWorld] << int(scWorld) << up;
  QTest::newRow("World twice") << QList<int>{scWorld, scWorld} << Reversed(kAscending[scWorld]) << int(scWorld) << down;
}

void TMainFormTest::sortSequences() {
  QFETCH(QList<int>, clicks);
  QFETCH(QStringList, files);
  QFETCH(int, indicatorColumn);
  QFETCH(Qt::SortOrder, indicatorOrder);
  QTemporaryDir dir;
  WriteThreeSaves(dir.path());
  Window w(Args(dir.path()));
  QAbstractItemModelTester tester(w.list->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
  w.Show();
  w.Load();
  QVERIFY(w.Header()->sectionsClickable());
  QVERIFY(!w.list->isSortingEnabled());
  const QString selected = w.Text(w.SelectedRow(), 0);
  const QImage preview = w.image->Image();

  for (const int column : clicks) w.ClickHeader(column);
  QCOMPARE(w.Files(), files);
  QVERIFY(w.Header()->isSortIndicatorShown());
  QCOMPARE(w.Header()->sortIndicatorSection(), indicatorColumn);
  QCOMPARE(w.Header()->sortIndicatorOrder(), indicatorOrder);
  // The selection stays with its save, wherever the sort put it; the preview
  // has no reason to change.
  QCOMPARE(w.Text(w.SelectedRow(), 0), selected);
  QCOMPARE(w.image->Image(), preview);
}

void TMainFormTest::reloadStartsEveryColumnAscending() {
  QTemporaryDir dir;
  WriteThreeSaves(dir.path());
  Window w(Args(dir.path()));
  w.Show();
  w.Load();
  // Every column once, so that each one's next sort would be descending.
  for (int column = 0; column < scColumnCount; ++column) w.ClickHeader(column);
  QCOMPARE(w.Files(), kAscending[scWorld]);

  w.form.btnPathClick(nullptr);
  QCOMPARE(w.Files(), kAscending[scFile]);
  QCOMPARE(w.Header()->sortIndicatorSection(), int(scFile));
  QCOMPARE(w.Header()->sortIndicatorOrder(), Qt::AscendingOrder);
  QCOMPARE(w.SelectedRow(), 0);
  for (int column = scName; column < scColumnCount; ++column) {
    w.ClickHeader(column);
    QCOMPARE(w.Files(), kAscending[column]);
    QCOMPARE(w.Header()->sortIndicatorOrder(), Qt::AscendingOrder);
  }
  // File was sorted ascending by the reload itself.
  w.ClickHeader(scFile);
  QCOMPARE(w.Files(), Reversed(kAscending[scFile]));
}

void TMainFormTest::compareByValueIgnoringCase() {
  // Each case gives the two saves one value of its column: a text for File
  // (the file name), Name and World (8-bit), a number for the others.
  const struct {
    const char* Name;
    int Column;
    std::u16string FirstText, SecondText;
    std::uint64_t FirstNumber, SecondNumber;
    int Expected;  // sign of the comparison of the first save with the second
  } cases[] = {
      {"names differing only in case", scName, u"Harbour", u"HARBOUR", 0, 0, 0},
      {"names by letter, not by case", scName, u"apple", u"Banana", 0, 0, -1},
      {"worlds differing only in case", scWorld, u"kest", u"KEST", 0, 0, 0},
      {"worlds by letter, not by case", scWorld, u"Zenit", u"altar", 0, 0, 1},
      {"file names differing only in case", scFile, u"Slot.save", u"SLOT.save", 0, 0, 0},
      {"file names by letter, not by case", scFile, u"a.save", u"B.save", 0, 0, -1},
      {"chapters by value", scChapter, {}, {}, 9, 10, -1},
      {"chapters above 2^31", scChapter, {}, {}, 0x80000001u, 1, 1},
      {"play times above 2^32", scPlayTime, {}, {}, 1ull << 32, 5, 1},
      {"low halves 2^31 + 2^28 apart", scDateTime, {}, {}, Stamp(kHigh, 0x10000000), Stamp(kHigh, 0xA0000000), -1},
      {"high halves first", scDateTime, {}, {}, Stamp(kHigh + 1, 0x10), Stamp(kHigh, 0xFFFFFFF0), 1},
      {"equal time stamps", scDateTime, {}, {}, Stamp(kHigh, 7), Stamp(kHigh, 7), 0},
  };
  const auto sign = [](int value) { return (value > 0) - (value < 0); };
  for (const auto& c : cases) {
    QTemporaryDir dir;
    QString files[2] = {QStringLiteral("first.save"), QStringLiteral("second.save")};
    for (int i = 0; i < 2; ++i) {
      const std::u16string& text = i == 0 ? c.FirstText : c.SecondText;
      const std::uint64_t number = i == 0 ? c.FirstNumber : c.SecondNumber;
      savewriter::SaveContent save;
      switch (c.Column) {
        case scFile: files[i] = QString::fromStdU16String(text); break;
        case scName: save.Name = text; break;
        case scChapter: save.Chapter = std::uint32_t(number); break;
        case scPlayTime: save.PlayTime = number; break;
        case scDateTime: save.DateTime = number; break;
        case scWorld: save.World = QString::fromStdU16String(text).toLatin1().toStdString(); break;
      }
      WriteSave(dir.path(), files[i].toUtf8().constData(), save);
    }
    Window w(Args(dir.path()));
    w.Load();
    const int first = w.RowOf(files[0]), second = w.RowOf(files[1]);
    QVERIFY2(first >= 0 && second >= 0, c.Name);
    // The load's own sort on File leaves File's next sort descending.
    const int direction = c.Column == scFile ? -1 : 1;
    QVERIFY2(sign(w.form.lstMainCompare(first, second, c.Column)) == direction * c.Expected, c.Name);
    QVERIFY2(sign(w.form.lstMainCompare(second, first, c.Column)) == -direction * c.Expected, c.Name);
    // After a sort on the column the next one runs the other way.
    w.form.lstMainColumnClick(c.Column);
    QVERIFY2(sign(w.form.lstMainCompare(w.RowOf(files[0]), w.RowOf(files[1]), c.Column)) == -direction * c.Expected,
             c.Name);
  }
}

void TMainFormTest::sortRowsWithoutRecords() {
  // Rows that lack their record sort by their texts, through the comparison
  // the caller gives; the rows of records by the records' values.
  TVordaSave record(platform::NativeFromDisplay(u"b.save"));
  record.Chapter = 10;
  std::vector<TSaveRow> rows;
  rows.push_back({nullptr, {"c.save", "", "9"}});
  rows.push_back({&record, {"b.save", "", "10"}});
  rows.push_back({nullptr, {"A.save", "", "2"}});
  TSaveListModel model;
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
  model.SetRows(std::move(rows));
  const QPersistentModelIndex followed = model.index(0, 1);

  int direction = 1;
  const auto byText = [&model, &direction](int column) {
    return [&model, &direction, column](int a, int b) {
      return direction * platform::CompareTexts(model.TextsOfItem(a)[std::size_t(column)].toStdU16String(),
                                                model.TextsOfItem(b)[std::size_t(column)].toStdU16String());
    };
  };
  const auto files = [&model] {
    QStringList names;
    for (int row = 0; row < model.rowCount(); ++row) names << model.TextsOfItem(row)[scFile];
    return names;
  };
  model.Sort(scFile, direction, byText(scFile));
  QCOMPARE(files(), (QStringList{"A.save", "b.save", "c.save"}));
  QCOMPARE(followed.row(), 2);
  QCOMPARE(followed.column(), 1);
  direction = -1;
  model.Sort(scChapter, direction, byText(scChapter));
  QCOMPARE(files(), (QStringList{"c.save", "A.save", "b.save"}));  // "9", "2", "10" as texts
  QCOMPARE(followed.row(), 0);
  QCOMPARE(model.SaveOfItem(2), &record);
}

void TMainFormTest::folderPicker_data() {
  QTest::addColumn<QString>("answer");  // "cancel", "saves", "empty" or a URL
  QTest::addColumn<bool>("chosen");
  QTest::newRow("cancel") << "cancel" << false;
  QTest::newRow("folder with saves") << "saves" << true;
  QTest::newRow("folder without saves") << "empty" << true;
  QTest::newRow("network folder") << "sftp://host/home/saves" << false;
  QTest::newRow("virtual folder") << "trash:/" << false;
}

void TMainFormTest::folderPicker() {
  QFETCH(QString, answer);
  QFETCH(bool, chosen);
  QTemporaryDir dir;
  QVERIFY(QDir(dir.path()).mkpath("first"));
  QVERIFY(QDir(dir.path()).mkpath("saves"));
  QVERIFY(QDir(dir.path()).mkpath("empty"));
  const QString first = dir.path() + "/first";
  WriteThreeSaves(first);
  WriteSave(dir.path() + "/saves", "x.save", SaveWithShot(7, 2, 2));
  WriteSave(dir.path() + "/saves", "Y.save", SaveWithShot(8, 2, 2));

  Window w(Args(first));
  FolderDialog dialog;
  dialog.Answer = answer == "cancel"                       ? QUrl()
                  : answer == "saves" || answer == "empty" ? QUrl::fromLocalFile(dir.path() + "/" + answer)
                                                           : QUrl(answer);
  w.form.SetFolderDialog(dialog.Hook());
  w.Show();
  w.Load();
  QCOMPARE(dialog.Calls, 0);  // the first load asks for nothing
  // Sorted by another column, a row other than the first selected, and a
  // save added that only a reload would list.
  w.ClickHeader(scChapter);
  w.list->setCurrentIndex(w.list->model()->index(2, 0));
  const QImage previewBefore = w.image->Image();
  const std::set<const TVordaSave*> recordsBefore = w.Records();
  WriteSave(first, "later.save", SaveWithShot(9, 2, 2));

  w.button->click();
  QCOMPARE(dialog.Calls, 1);
  QCOMPARE(dialog.Owner, &w.form);
  QCOMPARE(dialog.Title, QString());
  QCOMPARE(dialog.InitialFolder, QUrl::fromLocalFile(first));
  QVERIFY(w.button->isEnabled());
  QVERIFY(w.list->isEnabled());
  if (!chosen) {
    // Nothing loaded: the same records, re-sorted by file name, the first
    // row selected and previewed.
    QCOMPARE(w.form.Path(), QDir::toNativeSeparators(first));
    QCOMPARE(w.Records(), recordsBefore);
    QCOMPARE(w.Files(), kAscending[scFile]);
    QCOMPARE(w.Header()->sortIndicatorSection(), int(scFile));
    QCOMPARE(w.Header()->sortIndicatorOrder(), Qt::AscendingOrder);
    QCOMPARE(w.SelectedRow(), 0);
    QCOMPARE(w.image->Image(), ExpectedPicture(1, 2, 2));
    // The directions were reset too: File runs descending next.
    w.ClickHeader(scFile);
    QCOMPARE(w.Files(), Reversed(kAscending[scFile]));
  } else if (answer == "saves") {
    QCOMPARE(w.form.Path(), QDir::toNativeSeparators(dir.path() + "/saves"));
    QCOMPARE(w.label->toolTip(), QDir::toNativeSeparators(dir.path() + "/saves"));
    QCOMPARE(w.Files(), (QStringList{"x.save", "Y.save"}));
    QCOMPARE(w.Header()->sortIndicatorSection(), int(scFile));
    QCOMPARE(w.SelectedRow(), 0);
    QCOMPARE(w.image->Image(), ExpectedPicture(7, 2, 2));
  } else {
    QCOMPARE(w.form.Path(), QDir::toNativeSeparators(dir.path() + "/empty"));
    QCOMPARE(w.Rows(), 0);
    QCOMPARE(w.SelectedRow(), -1);
    QCOMPARE(w.image->Image(), previewBefore);
  }
  // The next dialog opens on the folder now shown.
  w.button->click();
  QCOMPARE(dialog.Calls, 2);
  QCOMPARE(dialog.InitialFolder, QUrl::fromLocalFile(chosen ? dir.path() + "/" + answer : first));
}

void TMainFormTest::emptyFolderKeepsSortDirections() {
  QTemporaryDir dir;
  QVERIFY(QDir(dir.path()).mkpath("first"));
  QVERIFY(QDir(dir.path()).mkpath("empty"));
  WriteThreeSaves(dir.path() + "/first");
  Window w(Args(dir.path() + "/first"));
  FolderDialog dialog;
  w.form.SetFolderDialog(dialog.Hook());
  w.Show();
  w.Load();
  w.ClickHeader(scChapter);

  // A load that leaves the list empty resets nothing: Chapter, sorted
  // ascending before, and File, sorted ascending by the first load, both sort
  // descending next.
  dialog.Answer = QUrl::fromLocalFile(dir.path() + "/empty");
  w.button->click();
  QCOMPARE(w.Rows(), 0);
  QCOMPARE(w.Header()->sortIndicatorSection(), int(scChapter));
  QCOMPARE(w.Header()->sortIndicatorOrder(), Qt::AscendingOrder);
  w.ClickHeader(scChapter);
  QCOMPARE(w.Header()->sortIndicatorOrder(), Qt::DescendingOrder);
  w.ClickHeader(scFile);
  QCOMPARE(w.Header()->sortIndicatorSection(), int(scFile));
  QCOMPARE(w.Header()->sortIndicatorOrder(), Qt::DescendingOrder);
}

void TMainFormTest::browseForFolder_data() {
  QTest::addColumn<QUrl>("answer");
  QTest::addColumn<bool>("chosen");
  QTest::addColumn<QString>("path");  // what the buffer holds afterwards
  QTest::newRow("cancel") << QUrl() << false << "before";
  QTest::newRow("local folder") << QUrl::fromLocalFile("/srv/games/Saves") << true
                                << QDir::toNativeSeparators("/srv/games/Saves");
  QTest::newRow("root folder") << QUrl::fromLocalFile("/") << true << QDir::toNativeSeparators("/");
  QTest::newRow("name needing escapes") << QUrl::fromLocalFile("/srv/50% & #1") << true
                                        << QDir::toNativeSeparators("/srv/50% & #1");
  QTest::newRow("network place") << QUrl("smb://server/share") << false << "before";
  QTest::newRow("no scheme") << QUrl("relative/folder") << false << "before";
}

void TMainFormTest::browseForFolder() {
  QFETCH(QUrl, answer);
  QFETCH(bool, chosen);
  QFETCH(QString, path);
  FolderDialog dialog;
  dialog.Answer = answer;
  QString buffer = QStringLiteral("before");
  QWidget owner;
  // The buffer is the initial folder too, as the Path button passes it; a
  // relative one opens the dialog on its absolute form.
  QCOMPARE(BrowseForFolder(&owner, buffer, QStringLiteral("Pick"), buffer, dialog.Hook()), chosen);
  QCOMPARE(buffer, path);
  QCOMPARE(dialog.Calls, 1);
  QCOMPARE(dialog.Owner, &owner);
  QCOMPARE(dialog.Title, QStringLiteral("Pick"));
  QCOMPARE(dialog.InitialFolder, QUrl::fromLocalFile(QDir::current().absoluteFilePath("before")));
}

QTEST_MAIN(TMainFormTest)
#include "MainFormTest.moc"
