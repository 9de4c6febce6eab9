// A save as the clipboard and a drag carry it to a file manager.
#pragma once

#include <QMimeData>
#include <QUrl>
#include <memory>

#include "platform/native.h"
#include "savelist/SaveActions.h"

// The URI of a native path, byte for byte, so that a name that is not valid
// UTF-8 still names the file it came from.
QUrl FileUri(const platform::TNativeString& absolutePath);

// The file as a file URI (text/uri-list, and GNOME's list of copied files,
// which its file manager pastes from), with its path as text.
std::unique_ptr<QMimeData> SaveMimeData(const TSaveFile& file);
