/*
 * Turns bursts of file system changes into one signal: every change restarts a single-shot timer,
 * whose timeout is emitted as Settled. With 500 ms, changes at 0, 300 and 600 ms give one signal
 * at about 1100 ms.
 */
#include "mainwindow/FolderWatch.h"

#include <QFileSystemWatcher>
#include <QTimer>

TFolderWatch::TFolderWatch(QObject* parent, int settleMilliseconds)
    : QObject(parent), watcher_(new QFileSystemWatcher(this)), settle_(new QTimer(this)) {
  settle_->setSingleShot(true);
  settle_->setInterval(settleMilliseconds);
  connect(watcher_, &QFileSystemWatcher::directoryChanged, this, &TFolderWatch::Changed);
  connect(watcher_, &QFileSystemWatcher::fileChanged, this, &TFolderWatch::Changed);
  connect(settle_, &QTimer::timeout, this, &TFolderWatch::Settled);
}

// A settle time already running goes on, unlike in Stop, so an earlier change is still reported
// after the switch.
void TFolderWatch::Watch(const QString& folder, const QStringList& files) {
  const QStringList watched = watcher_->files() + watcher_->directories();
  // QFileSystemWatcher prints a warning when given an empty list.
  if (!watched.isEmpty()) watcher_->removePaths(watched);
  // A folder that cannot be watched (gone, or no inotify watch left) is
  // simply not followed.
  if (!folder.isEmpty()) watcher_->addPath(folder);
  if (!files.isEmpty()) watcher_->addPaths(files.mid(0, kMaxWatchedFiles));
}

void TFolderWatch::Stop() {
  const QStringList watched = watcher_->files() + watcher_->directories();
  if (!watched.isEmpty()) watcher_->removePaths(watched);
  settle_->stop();
}

void TFolderWatch::Remind() { settle_->start(); }

// Each change starts the settle time again.
void TFolderWatch::Changed() { settle_->start(); }
