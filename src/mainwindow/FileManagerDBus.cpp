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

namespace {

// The URI of a native path, byte for byte, so that a name that is not valid
// UTF-8 still names the file it came from.
QUrl FileUri(const QByteArray& absolutePath) {
  return QUrl::fromEncoded("file://" + absolutePath.toPercentEncoding("/"), QUrl::StrictMode);
}

}  // namespace

void ShowInFileManager(const QString& folder, const platform::TNativeString& fileName) {
  QByteArray folderPath = QFile::encodeName(QDir(folder).absolutePath());
  if (!folderPath.endsWith('/')) folderPath += '/';
  const QByteArray filePath = folderPath + QByteArray::fromStdString(fileName);
  const QUrl folderUri = FileUri(folderPath);

  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) {
    QDesktopServices::openUrl(folderUri);
    return;
  }
  QDBusMessage call = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
      QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
  call << QStringList{FileUri(filePath).toString(QUrl::FullyEncoded)} << QString();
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
