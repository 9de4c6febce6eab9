/*
 * Packs one save for clipboard or drag: its path becomes a file URI, offered in two formats beside
 * the save's text.
 */
#include "mainwindow/SaveMime.h"

#include <QByteArray>

QUrl FileUri(const platform::TNativeString& absolutePath) {
  const QByteArray path = QByteArray::fromStdString(absolutePath);
  return QUrl::fromEncoded("file://" + path.toPercentEncoding("/"), QUrl::StrictMode);
}

std::unique_ptr<QMimeData> SaveMimeData(const TSaveFile& file) {
  auto data = std::make_unique<QMimeData>();
  const QUrl uri = FileUri(file.Path);
  data->setUrls({uri});
  data->setData(QStringLiteral("x-special/gnome-copied-files"), "copy\n" + uri.toEncoded());
  // After the URIs, which set a text of their own.
  data->setText(QString::fromStdU16String(file.Text));
  return data;
}
