// Asking the user for the folder to list.
#pragma once

#include <QString>
#include <QUrl>
#include <functional>

class QWidget;

// A folder-selection dialog, modal on owner, opened on initialFolder (a
// file URL, or an empty URL for the dialog's own choice). Gives the folder
// chosen, or an empty URL when the user cancelled or closed the dialog.
// Tests put their own in to answer the dialog.
using TFolderDialog = std::function<QUrl(QWidget* owner, const QString& title, const QUrl& initialFolder)>;

// The desktop's own folder dialog where it has one, Qt's otherwise: folders
// only, of the local file system only, with the dialog's button for making a
// new folder.
QUrl AskForFolder(QWidget* owner, const QString& title, const QUrl& initialFolder);

// Lets the user choose a folder, in a dialog opened on initialPath (which may
// be relative to the current directory, and may be path itself). Gives true
// and the chosen folder's path, with native separators, in path; false, with
// path untouched, when the dialog ends without a folder or with one that is
// not on the local file system.
bool BrowseForFolder(QWidget* owner, QString& path, const QString& title, const QString& initialPath,
                     const TFolderDialog& dialog = AskForFolder);
