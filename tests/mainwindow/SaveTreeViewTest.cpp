// What the save list says beyond its rows: column widths for the desktop's
// font, full texts of cut-off cells, the selection still in view after a sort,
// why an empty list is empty, and names for assistive technology.
#include <QAccessible>
#include <QHelpEvent>
#include <QToolTip>
#include <cerrno>
#include <fstream>
#include <system_error>

#include "WindowFixture.h"
#include "mainwindow/SaveTreeView.h"

using namespace windowtest;

namespace {

// The tooltip the list shows when the mouse rests on a cell.
QString ToolTipAt(QTreeView* list, const QModelIndex& index) {
  QToolTip::hideText();
  const QPoint at = list->visualRect(index).center();
  QHelpEvent event(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
  QApplication::sendEvent(list->viewport(), &event);
  // An unanswered request leaves the last tip to fade out: it is not this
  // cell's.
  return event.isAccepted() ? QToolTip::text() : QString();
}

}  // namespace

class TSaveTreeViewTest : public QObject {
  Q_OBJECT

 private slots:
  void columnWidthsFollowTheFont_data();
  void columnWidthsFollowTheFont();
  void cutOffCellShowsItsFullText();
  void sortKeepsTheSelectionInView_data();
  void sortKeepsTheSelectionInView();
  void emptyListSaysWhy_data();
  void emptyListSaysWhy();
  void namesForAssistiveTechnology();
  void incompleteSaveIsMarked();
};

void TSaveTreeViewTest::columnWidthsFollowTheFont_data() {
  QTest::addColumn<double>("points");
  QTest::addColumn<QList<int>>("widths");
  // The layout is made for 8 points at 96 DPI, which the offscreen screen has.
  QTest::newRow("8 points: the layout's own") << 8.0 << QList<int>{128, 200, 50, 150, 128, 64};
  QTest::newRow("10 points: a quarter wider") << 10.0 << QList<int>{160, 250, 63, 188, 160, 80};
  QTest::newRow("16 points: twice as wide") << 16.0 << QList<int>{256, 400, 100, 300, 256, 128};
  QTest::newRow("6 points: never narrower") << 6.0 << QList<int>{128, 200, 50, 150, 128, 64};
}

void TSaveTreeViewTest::columnWidthsFollowTheFont() {
  QFETCH(double, points);
  QFETCH(QList<int>, widths);
  QFont font = QApplication::font();
  font.setPointSizeF(points);
  const ScopedFont scoped(font);
  QTemporaryDir dir;
  Window w(Args(dir.path()));
  QCOMPARE(w.list->logicalDpiY(), 96);
  // With no rows, a column is the layout's width at the font, or its title's
  // with room for the arrow where that is wider; the last one fills the rest.
  const auto* header = qobject_cast<const TSortHeader*>(w.Header());
  QVERIFY(header);
  for (int column = 0; column + 1 < widths.size(); ++column)
    QCOMPARE(header->sectionSize(column), std::max(widths[column], header->TitleWidth(column)));
  QVERIFY(header->sectionSize(scWorld) >= widths[scWorld]);
}

void TSaveTreeViewTest::cutOffCellShowsItsFullText() {
  QTemporaryDir dir;
  savewriter::SaveContent save = savewriter::SampleSave(1, 2, 2);
  save.Name = u"A name far too long for the column it is shown in";
  save.Chapter = 7;
  WriteSave(dir.path(), "a.save", save);
  Window w(Args(dir.path()));
  w.form.resize(744, 409);
  w.Show();
  w.Load();
  QCOMPARE(w.Rows(), 1);
  w.Header()->resizeSection(scName, 60);
  const QModelIndex name = w.list->model()->index(0, scName), chapter = w.list->model()->index(0, scChapter);
  QCOMPARE(ToolTipAt(w.list, name), QString::fromStdU16String(save.Name));
  // A cell whose text fits has no tooltip.
  QCOMPARE(ToolTipAt(w.list, chapter), QString());
  // Wide enough again, the name needs none either.
  w.Header()->resizeSection(scName, 500);
  QCOMPARE(ToolTipAt(w.list, name), QString());
}

void TSaveTreeViewTest::sortKeepsTheSelectionInView_data() {
  QTest::addColumn<int>("column");
  QTest::newRow("File, descending") << int(scFile);
  QTest::newRow("Name") << int(scName);
  QTest::newRow("Chapter") << int(scChapter);
}

void TSaveTreeViewTest::sortKeepsTheSelectionInView() {
  QFETCH(int, column);
  QTemporaryDir dir;
  for (std::uint32_t i = 0; i < 200; ++i) {
    savewriter::SaveContent save = savewriter::SampleSave(i, 1, 1);
    // Names and chapters run against the file names.
    save.Name = u"name " + QString::number(900 - i).toStdU16String();
    save.Chapter = 500 - i;
    WriteSave(dir.path(), QStringLiteral("s%1.save").arg(i, 3, 10, QLatin1Char('0')).toUtf8().constData(), save);
  }
  Window w(Args(dir.path()));
  w.form.resize(744, 409);
  w.Show();
  w.Load();
  QCOMPARE(w.Rows(), 200);
  // The first rows are in view and the selection is on row 0.
  QCOMPARE(w.SelectedRow(), 0);
  const QString selectedFile = w.Text(0, scFile);
  w.ClickHeader(column);
  QCOMPARE(w.Text(w.SelectedRow(), scFile), selectedFile);
  QCOMPARE(w.SelectedRow(), 199);
  const QRect row = w.list->visualRect(w.list->model()->index(w.SelectedRow(), 0));
  QVERIFY2(w.list->viewport()->rect().contains(row), qPrintable(QStringLiteral("row at y %1").arg(row.y())));
}

void TSaveTreeViewTest::emptyListSaysWhy_data() {
  QTest::addColumn<QString>("change");
  QTest::addColumn<QString>("expected");
  QTest::newRow("no saves") << "none"
                            << "There are no saves in this folder.";
  QTest::newRow("only other files") << "other files"
                                    << "There are no saves in this folder.";
  QTest::newRow("folder removed") << "remove"
                                  << "This folder does not exist.";
  QTest::newRow("folder replaced by a file") << "file"
                                             << "This folder does not exist.";
  QTest::newRow("a loop of links") << "loop"
                                   << "This folder cannot be read: ";
}

void TSaveTreeViewTest::emptyListSaysWhy() {
  QFETCH(QString, change);
  QFETCH(QString, expected);
  QTemporaryDir dir;
  const fs::path real = PathOf(dir.path()) / "real", link = PathOf(dir.path()) / "saves";
  fs::create_directory(real);
  WriteSave(dir.path(), "real/a.save", savewriter::SampleSave(1, 2, 2));
  fs::create_directory_symlink(real, link);
  Window w(Args(QString::fromStdU16String(link.u16string())));
  auto* view = qobject_cast<TSaveTreeView*>(w.list);
  QVERIFY(view);
  w.Load();
  QCOMPARE(w.Rows(), 1);
  QCOMPARE(view->EmptyText(), QString());

  fs::remove(real / "a.save");
  if (change == "other files") std::ofstream(real / "notes.txt") << "not a save";
  if (change == "remove" || change == "file" || change == "loop") fs::remove(link);
  if (change == "file") std::ofstream(link) << "a file";
  if (change == "loop") {
    fs::create_directory_symlink(link, link);
    expected += QString::fromLocal8Bit(std::generic_category().message(ELOOP));
  }
  w.Reload();
  QCOMPARE(w.Rows(), 0);
  QCOMPARE(view->EmptyText(), expected);
  QCOMPARE(w.list->accessibleDescription(), expected);

  // Saves again: the list shows them and nothing else.
  if (change != "none" && change != "other files") {
    fs::remove(link);
    fs::create_directory_symlink(real, link);
  }
  WriteSave(dir.path(), "real/b.save", savewriter::SampleSave(2, 2, 2));
  w.Reload();
  QCOMPARE(w.Rows(), 1);
  QCOMPARE(view->EmptyText(), QString());
}

void TSaveTreeViewTest::namesForAssistiveTechnology() {
  QTemporaryDir dir;
  WriteSave(dir.path(), "a.save", SaveWithScreenshot(1, 4, 4));
  savewriter::SaveContent noScreenshot = savewriter::SampleSave(2, 1, 1);
  noScreenshot.Screenshot.reset();
  WriteSave(dir.path(), "b.save", noScreenshot);
  Window w(Args(dir.path()));
  w.Show();
  w.Load();
  auto accessible = [](QObject* object) { return QAccessible::queryAccessibleInterface(object); };
  QCOMPARE(accessible(&w.form)->role(), QAccessible::Window);
  QCOMPARE(accessible(&w.form)->text(QAccessible::Name), QStringLiteral("Pellomar"));
  QCOMPARE(accessible(w.button)->role(), QAccessible::Button);
  QCOMPARE(accessible(w.button)->text(QAccessible::Name), QStringLiteral("Path"));
  QVERIFY(!accessible(w.button)->text(QAccessible::Description).isEmpty());
  QVERIFY(accessible(w.list)->role() == QAccessible::List || accessible(w.list)->role() == QAccessible::Tree);
  QCOMPARE(accessible(w.list)->text(QAccessible::Name), QStringLiteral("Saves"));
  // The folder line speaks its whole path, however it is shortened on screen.
  QCOMPARE(accessible(w.label)->role(), QAccessible::StaticText);
  QCOMPARE(accessible(w.label)->text(QAccessible::Name), dir.path());
  // The preview is a picture named after the save it shows.
  QCOMPARE(accessible(w.image)->role(), QAccessible::Graphic);
  QCOMPARE(accessible(w.image)->text(QAccessible::Name), QStringLiteral("Screenshot of a.save"));
  w.list->setCurrentIndex(w.list->model()->index(w.RowOf("b.save"), 0));
  QCOMPARE(accessible(w.image)->text(QAccessible::Name), QStringLiteral("No screenshot of b.save"));
}

void TSaveTreeViewTest::incompleteSaveIsMarked() {
  QTemporaryDir dir;
  const savewriter::Bytes bytes = savewriter::BuildSave(savewriter::SampleSave(1, 4, 4));
  savewriter::WriteFile(PathOf(dir.path()) / "whole.save", bytes);
  // Cut inside the compressed body: the header and the name may be read,
  // not the rest.
  savewriter::WriteFile(PathOf(dir.path()) / "cut.save",
                        savewriter::Bytes(bytes.begin(), bytes.begin() + std::ptrdiff_t(bytes.size() / 2)));
  Window w(Args(dir.path()));
  w.form.resize(744, 409);
  w.Show();
  w.Load();
  QCOMPARE(w.Rows(), 2);
  const QAbstractItemModel* model = w.list->model();
  const int cut = w.RowOf("cut.save"), whole = w.RowOf("whole.save");
  for (int column = 0; column < scColumnCount; ++column) {
    QCOMPARE(model->index(cut, column).data(TSaveListModel::kCompleteRole).toBool(), false);
    QCOMPARE(model->index(whole, column).data(TSaveListModel::kCompleteRole).toBool(), true);
  }
  QCOMPARE(ToolTipAt(w.list, model->index(cut, scChapter)), QStringLiteral("This save could not be read completely."));
  QCOMPARE(ToolTipAt(w.list, model->index(whole, scChapter)), QString());

  // Drawn muted: the row's text is not in the colour of the other's.
  w.list->clearSelection();
  const QImage screenshot = w.list->viewport()->grab().toImage();
  auto inkOf = [&](int row) {
    const QRect cell = w.list->visualRect(model->index(row, scFile));
    const QRgb background = screenshot.pixel(cell.right() - 1, cell.center().y());
    QRgb darkest = background;
    for (int x = cell.left(); x < cell.right(); ++x)
      for (int y = cell.top(); y <= cell.bottom(); ++y)
        if (qGray(screenshot.pixel(x, y)) < qGray(darkest)) darkest = screenshot.pixel(x, y);
    return qGray(darkest);
  };
  QVERIFY2(inkOf(cut) > inkOf(whole) + 40, qPrintable(QStringLiteral("%1 vs %2").arg(inkOf(cut)).arg(inkOf(whole))));
}

QTEST_MAIN(TSaveTreeViewTest)
#include "SaveTreeViewTest.moc"
