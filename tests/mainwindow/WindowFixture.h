// What the window tests share: saves with screenshots of known pixels, the
// window with its controls found by name, three saves in six orders, a folder
// dialog that answers for the test.
#pragma once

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

#include "../support/ScopedEnvironment.h"
#include "SaveWriter.h"
#include "mainwindow/ImageView.h"
#include "mainwindow/MainForm.h"
#include "mainwindow/PathLabel.h"
#include "mainwindow/SaveListModel.h"
#include "mainwindow/SortHeader.h"
#include "platform/codepage.h"
#include "platform/collate.h"
#include "text/TimeTexts.h"

namespace windowtest {

namespace fs = std::filesystem;

inline fs::path PathOf(const QString& dir) { return fs::path(dir.toStdU16String()); }

inline void WriteSave(const QString& dir, const char* name, const savewriter::SaveContent& save) {
  savewriter::WriteFile(PathOf(dir) / name, savewriter::BuildSave(save));
}

// A screenshot whose pixel at (x, y) in storage order has blue x, green y,
// red 100 + seed and a fourth byte of 0, which must not matter.
inline savewriter::ScreenshotContent Screenshot(std::int32_t width, std::int32_t storedHeight, std::uint8_t seed) {
  savewriter::ScreenshotContent screenshot;
  screenshot.Width = width;
  screenshot.Height = storedHeight;
  const int rows = std::abs(storedHeight);
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < width; ++x)
      screenshot.Pixels.insert(screenshot.Pixels.end(),
                               {std::uint8_t(x), std::uint8_t(y), std::uint8_t(100 + seed), 0});
  return screenshot;
}

inline savewriter::SaveContent SaveWithScreenshot(std::uint32_t index, std::int32_t width, std::int32_t storedHeight) {
  savewriter::SaveContent save = savewriter::SampleSave(index, 1, 1);
  save.Screenshot = Screenshot(width, storedHeight, std::uint8_t(index));
  return save;
}

// The picture a save made by SaveWithScreenshot must show: its top row is the
// first stored row when the stored height is positive, the last otherwise.
inline QImage ExpectedPicture(std::uint32_t index, int width, int storedHeight) {
  const int rows = std::abs(storedHeight);
  QImage image(width, rows, QImage::Format_RGB32);
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < width; ++x) {
      const int storedRow = storedHeight > 0 ? y : rows - 1 - y;
      image.setPixel(x, y, qRgb(100 + int(index), storedRow, x));
    }
  return image;
}

// Command-line arguments in native form.
inline std::vector<platform::TNativeString> NativeArguments(const QStringList& arguments) {
  std::vector<platform::TNativeString> native;
  for (const QString& argument : arguments) native.push_back(platform::NativeFromDisplay(argument.toStdU16String()));
  return native;
}

struct Window {
  explicit Window(const QStringList& arguments) : Window(NativeArguments(arguments)) {}
  explicit Window(const std::vector<platform::TNativeString>& arguments) : form(arguments) {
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

  // Runs the first load, which the window posts to itself, to its end.
  void Load() {
    QCoreApplication::sendPostedEvents(&form, TfrmMain::WM_DOLOAD);
    WaitForLoad();
  }

  // Reloads the folder as F5 does, to the end of the load.
  void Reload() {
    form.btnPathClick(nullptr);
    WaitForLoad();
  }

  // Lets the event loop run until the load under way (if any) has ended; a
  // load that hangs fails the test after a generous limit.
  void WaitForLoad() { QTRY_VERIFY_WITH_TIMEOUT(!form.Loading(), 60000); }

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

  // The column whose header shows the sort arrow, -1 for none, and the
  // order the arrow shows: ascending for the up arrow.
  int ArrowColumn() const {
    const auto* header = qobject_cast<const TSortHeader*>(Header());
    for (int column = 0; header && column < scColumnCount; ++column)
      if (header->Arrow(column) != viewrules::saNone) return column;
    return -1;
  }
  Qt::SortOrder ArrowOrder() const {
    const auto* header = qobject_cast<const TSortHeader*>(Header());
    const int column = ArrowColumn();
    return header && column >= 0 && header->Arrow(column) == viewrules::saDown ? Qt::DescendingOrder
                                                                               : Qt::AscendingOrder;
  }

  // The records behind the rows, whatever their order.
  std::set<const TVordaSave*> Records() const {
    std::set<const TVordaSave*> records;
    for (int row = 0; row < Rows(); ++row) records.insert(form.Cycle().List().SaveOfItem(row));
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

// Sets the application's font for a scope; windows made in it take it.
class ScopedFont {
 public:
  explicit ScopedFont(const QFont& font) : saved_(QApplication::font()) { QApplication::setFont(font); }
  ~ScopedFont() { QApplication::setFont(saved_); }
  ScopedFont(const ScopedFont&) = delete;
  ScopedFont& operator=(const ScopedFont&) = delete;

 private:
  QFont saved_;
};

inline QStringList Args(const QString& folder) { return {QStringLiteral("pellomar"), folder}; }

// Where the game keeps its saves in a Proton prefix of the default Steam
// library, below a home folder.
inline const QString kProtonSaves = QStringLiteral(
    "/.local/share/Steam/steamapps/compatdata/2301/pfx/drive_c/users/steamuser/Saved Games/Vorda/SaveGames");

// Under Wine and Proton the save folders are found below $HOME; Windows asks
// the shell for the user's folders instead.
inline bool SaveFoldersFollowHome() { return QSysInfo::kernelType() != QStringLiteral("winnt"); }

// A FILETIME high half in March 2026.
constexpr std::uint64_t kHigh = 31241156;
constexpr std::uint64_t Stamp(std::uint64_t high, std::uint32_t low) { return high << 32 | low; }

// Three saves whose six columns put them in six different orders. The time
// stamps are minutes apart: two share their high half and have low halves
// 2^31 + 2^28 apart, the third is just past the next high half.
inline void WriteThreeSaves(const QString& dir) {
  savewriter::SaveContent a = SaveWithScreenshot(1, 2, 2), b = SaveWithScreenshot(2, 3, 2),
                          c = SaveWithScreenshot(3, 4, 2);
  a.Name = u"charlie", b.Name = u"Alpha", c.Name = u"delta";
  a.Chapter = 10, b.Chapter = 2, c.Chapter = 9;
  a.PlayTime = 3600, b.PlayTime = 3ull * 86400, c.PlayTime = 59;
  a.DateTime = Stamp(kHigh, 0x10000000), b.DateTime = Stamp(kHigh + 1, 0x10), c.DateTime = Stamp(kHigh, 0xA0000000);
  a.World = "Vorda", b.World = "ombria", c.World = "Kest";
  WriteSave(dir, "a.save", a);
  WriteSave(dir, "B.save", b);
  WriteSave(dir, "c.save", c);
}

// The ascending order of WriteThreeSaves per column; descending is the
// reverse.
inline const QStringList kAscending[scColumnCount] = {
    {"a.save", "B.save", "c.save"},  // File, ignoring case
    {"B.save", "a.save", "c.save"},  // Name, ignoring case
    {"B.save", "c.save", "a.save"},  // Chapter by value: 2, 9, 10
    {"c.save", "a.save", "B.save"},  // PlayTime by value
    {"a.save", "c.save", "B.save"},  // DateTime as one 64-bit number
    {"c.save", "B.save", "a.save"},  // World, ignoring case
};

inline QStringList Reversed(QStringList list) {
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

}  // namespace windowtest
