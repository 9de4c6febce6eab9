#include "mainwindow/FolderPicker.h"

#include <QDir>
#include <QFileDialog>
#include <QStringList>

QUrl AskForFolder(QWidget* owner, const QString& title, const QUrl& initialFolder) {
  // Limiting the schemes to "file" keeps the desktop's dialog from offering
  // network places and virtual folders that have no path.
  return QFileDialog::getExistingDirectoryUrl(owner, title, initialFolder, QFileDialog::ShowDirsOnly,
                                              QStringList{QStringLiteral("file")});
}

bool BrowseForFolder(QWidget* owner, QString& path, const QString& title, const QString& initialPath,
                     const TFolderDialog& dialog) {
  // Worked out before anything is written: initialPath may be path itself.
  const QUrl initialFolder = initialPath.isEmpty() ? QUrl() : QUrl::fromLocalFile(QDir(initialPath).absolutePath());
  const QUrl chosen = dialog ? dialog(owner, title, initialFolder) : QUrl();
  // A dialog that hands back a place without a local path (a portal's
  // network location, say) has chosen nothing this program can list; the
  // folder shown so far stays.
  if (chosen.isEmpty() || !chosen.isLocalFile()) return false;
  const QString folder = chosen.toLocalFile();
  if (folder.isEmpty()) return false;
  path = QDir::toNativeSeparators(folder);
  return true;
}
