// Opening the desktop's file manager with one file selected.
#pragma once

#include <QString>
#include <functional>

#include "platform/native.h"

// Shows fileName, an entry of folder, selected in the file manager; with no
// fileName, the folder with nothing selected. folder may be relative to the
// current directory. The request is fire and forget:
// nothing is reported, and the window never waits for the file manager.
void ShowInFileManager(const QString& folder, const platform::TNativeString& fileName);

// What the window calls to open the file manager; tests put their own in.
using TFileManagerOpener = std::function<void(const QString& folder, const platform::TNativeString& fileName)>;
