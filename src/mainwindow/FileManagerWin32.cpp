// Windows: Explorer, started with the file selected.
#include <QDir>
#include <QProcess>

#include "mainwindow/FileManager.h"

void ShowInFileManager(const QString& folder, const platform::TNativeString& fileName) {
  const QString file = QDir::toNativeSeparators(QDir(folder).absoluteFilePath(QString::fromStdWString(fileName)));
  // The full path of Explorer, so that no explorer.exe in the current or the
  // save folder is started instead.
  const QString windows = qEnvironmentVariable("SystemRoot", QStringLiteral("C:\\Windows"));
  QProcess process;
  process.setProgram(QDir::toNativeSeparators(QDir(windows).filePath(QStringLiteral("explorer.exe"))));
  // Explorer reads its own command line: the path goes whole in double
  // quotes, which no Windows file name can contain, so spaces and commas in
  // it stay part of the name. The native form keeps QProcess from quoting it
  // again, and no shell ever sees it.
  process.setNativeArguments(QStringLiteral("/select,\"%1\"").arg(file));
  process.setWorkingDirectory(folder);
  process.startDetached();
}
