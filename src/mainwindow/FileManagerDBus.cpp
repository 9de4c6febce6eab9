// Desktops following freedesktop.org: the file manager's D-Bus interface,
// else the folder opened by the desktop's default handler.
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QUrl>

#include "mainwindow/FileManager.h"
#include "mainwindow/SaveMime.h"

void ShowInFileManager(const QString& folder, const platform::TNativeString& fileName) {
  QByteArray folderPath = QFile::encodeName(QDir(folder).absolutePath());
  if (!folderPath.endsWith('/')) folderPath += '/';
  const QByteArray filePath = folderPath + QByteArray::fromStdString(fileName);
  const QUrl folderUri = FileUri(folderPath.toStdString());
  if (fileName.empty()) {
    QDesktopServices::openUrl(folderUri);
    return;
  }

  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) {
    QDesktopServices::openUrl(folderUri);
    return;
  }
  QDBusMessage call = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
      QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
  call << QStringList{FileUri(filePath.toStdString()).toString(QUrl::FullyEncoded)} << QString();
  // Asynchronous, so that a slow file manager never freezes the window.
  auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call));
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [folderUri](QDBusPendingCallWatcher* w) {
    const QDBusPendingReply<> reply = *w;
    // No file manager on the bus: open the folder at least. A file manager
    // that is only slow to answer (no reply) is left to show the file.
    if (reply.isError() && reply.error().type() != QDBusError::NoReply && reply.error().type() != QDBusError::Timeout)
      QDesktopServices::openUrl(folderUri);
    w->deleteLater();
  });
}
