// pellomar: the viewer's program entry.
#include <QApplication>
#include <QFile>
#include <QIcon>

#include "mainwindow/MainForm.h"
#include "platform/native.h"
#include "qttext/QtTexts.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  qttext::InstallTranslations(app);
  QApplication::setApplicationVersion(QStringLiteral(PELLOMAR_VERSION));
  // Ties the window to the installed desktop entry and its icon.
  QGuiApplication::setDesktopFileName(QStringLiteral("io.github.pellomar.Pellomar"));
  // Where the icon is built in (not on Windows, whose executable carries its
  // own), the window shows it even when the program is not installed.
  QIcon icon;
  for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
    const QString file = QStringLiteral(":/icons/%1x%1/io.github.pellomar.Pellomar.png").arg(size);
    if (QFile::exists(file)) icon.addFile(file, QSize(size, size));
  }
  if (!icon.isNull()) QApplication::setWindowIcon(icon);

  // The arguments as the system gave them, after Qt took its own: a folder
  // whose name is not valid Unicode must reach the window unchanged.
  TfrmMain frmMain(platform::CommandLineArguments(argc, argv));
  frmMain.show();
  return app.exec();
}
