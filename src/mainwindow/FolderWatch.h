// Tells when the saves of a folder have changed and the changes have
// settled, so that the list can follow the game as it saves.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QFileSystemWatcher;
class QTimer;

class TFolderWatch final : public QObject {
  Q_OBJECT

 public:
  // A game writes a save in several steps (create, write, rename, delete the
  // old one); half a second after the last of them the folder is at rest.
  static constexpr int kSettleMilliseconds = 500;

  // Files watched one by one, beyond the folder itself. The folder's own
  // watch sees saves added, removed and renamed, but not a save rewritten in
  // place; each file watch costs one of the user's inotify watches, which
  // all programs share, so a huge folder keeps to this many.
  static constexpr int kMaxWatchedFiles = 1024;

  explicit TFolderWatch(QObject* parent = nullptr, int settleMilliseconds = kSettleMilliseconds);

  // Watches folder and files (paths of files in it) instead of whatever was
  // watched before; at most kMaxWatchedFiles of the files.
  void Watch(const QString& folder, const QStringList& files);
  // Watches nothing, and forgets a change that has not settled yet.
  void Stop();
  // Reports Settled again after the settle time, for a change that could not
  // be taken up when it was reported.
  void Remind();

 signals:
  // The watched folder or files changed, and nothing changed since for the
  // settle time.
  void Settled();

 private:
  void Changed();

  QFileSystemWatcher* watcher_;
  QTimer* settle_;
};
