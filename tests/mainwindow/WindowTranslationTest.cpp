// The window's own texts follow the translation picked at start-up, together
// with the text table.
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <cstdlib>

#include "mainwindow/MainForm.h"
#include "qttext/QtTexts.h"

// Builds the main window under a Russian translation and compares its button, preview panel,
// column titles and window title with fixed texts. The test depends on main for its surroundings:
// the environment is set first, then the application is created, then the translations are
// installed, and only then does the test function construct the window.
class WindowTranslation : public QObject {
  Q_OBJECT

 private slots:
  void russianWindow() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // The folder holds no saves, so pnlView has no screenshot to show and keeps its own text.
    TfrmMain form({"pellomar", platform::NativeFromDisplay(folder.path().toStdU16String())});
    QCOMPARE(form.findChild<QPushButton*>(QStringLiteral("btnPath"))->text(), QStringLiteral("&Путь"));
    QCOMPARE(form.findChild<QLabel*>(QStringLiteral("pnlView"))->text(), QStringLiteral("снимок экрана"));
    const auto* list = form.findChild<QTreeView*>(QStringLiteral("lstMain"));
    QVERIFY(list);
    const QStringList want = {QStringLiteral("Файл"),       QStringLiteral("Название"),     QStringLiteral("Глава"),
                              QStringLiteral("Время игры"), QStringLiteral("Дата и время"), QStringLiteral("Мир")};
    for (int column = 0; column < want.size(); ++column)
      QCOMPARE(list->model()->headerData(column, Qt::Horizontal).toString(), want[column]);
    QCOMPARE(form.windowTitle(), QStringLiteral("Pellomar"));
  }
};

int main(int argc, char** argv) {
  // As a Russian desktop session states it; the per-user folder is empty.
  QTemporaryDir dataHome;
  // Set before QApplication exists, so that whatever reads the environment from then on finds
  // Russian.
  setenv("LANGUAGE", "ru", 1);
  setenv("XDG_DATA_HOME", dataHome.path().toLocal8Bit().constData(), 1);
  QApplication app(argc, argv);
  qttext::InstallTranslations(app);
  WindowTranslation test;
  return QTest::qExec(&test, argc, argv);
}

#include "WindowTranslationTest.moc"
