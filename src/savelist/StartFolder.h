// The folder a window lists first.
#pragma once

#include <functional>
#include <vector>

#include "platform/native.h"

struct TStartFolder {
  platform::TNativeString Folder;      // as given: a relative folder stays relative
  platform::TNativeString SelectFile;  // the save to select, or empty
  friend bool operator==(const TStartFolder&, const TStartFolder&) = default;
};

// Finds the game's own save folder; false when there is none.
using TDefaultFolderFinder = std::function<bool(platform::TNativeString& folder)>;

// From the command line (arguments as the program got them, 0 its name):
// argument 1 when it names a folder; the folder of argument 1 with it
// selected when it names a file, as a file manager opens a save with the
// program; else the game's save folder when there is one; else the current
// directory ("." when it cannot be named).
TStartFolder ChooseStartFolder(const std::vector<platform::TNativeString>& arguments,
                               const TDefaultFolderFinder& findDefault);
