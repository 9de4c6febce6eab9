// pellomar: the viewer's program entry.
#include <QApplication>
#include <QFile>
#include <QIcon>
#include <cstdio>
#include <cstring>

#include "mainwindow/MainForm.h"
#include "platform/native.h"
#include "qttext/QtTexts.h"
#include "version.h"

namespace {

void PrintUsage() {
  std::fputs(
      "Usage: pellomar [FOLDER | FILE]\n"
      "Shows the Vorda save games in FOLDER with the screenshot of the selected\n"
      "one; given the save FILE, shows its folder with it selected. Without\n"
      "either, shows the game's save folder (Vorda/SaveGames, else\n"
      "VordaDemo/SaveGames, under the Saved Games or documents folders; on Linux\n"
      "those of the Wine and Proton prefixes) when there is one, else the current\n"
      "directory. The list follows the folder as saves are added, rewritten or\n"
      "removed.\n"
      "\n"
      "Keys in the window:\n"
      "  Alt+P, Enter        choose another folder (the Path button)\n"
      "  F5                  list the folder again\n"
      "  Esc                 stop a load; the saves read so far are listed\n"
      "  Up, Down, PgUp, PgDn, Home, End\n"
      "                      move through the list; the preview follows\n"
      "  Tab, Shift+Tab      move between the Path button and the list\n"
      "  Ctrl+C              copy the selected save (a file manager pastes the file)\n"
      "  Menu, Shift+F10     the selected save's menu: Show in folder, Open folder,\n"
      "                      Copy path, Copy name (also the right mouse button)\n"
      "  Ctrl+W, Ctrl+Q      close the window\n"
      "A click on a column title sorts by it, a second click the other way; a\n"
      "double click shows the save in the file manager; a row dragged to a file\n"
      "manager copies the save.\n"
      "\n"
      "  --help     show this help and exit\n"
      "  --version  show the version and exit\n"
      "\n"
      "Qt's own options, such as -platform NAME, work as in every Qt program.\n",
      stdout);
}

}  // namespace

int main(int argc, char** argv) {
  // Answered on the terminal before anything of the window exists, so that
  // they work without a display.
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    PrintUsage();
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("pellomar %s\n", PELLOMAR_VERSION);
    return 0;
  }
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
