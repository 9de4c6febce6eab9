// What a row's menu, the copy key and a drag do with a save.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "platform/native.h"
#include "savelist/WindowTexts.h"

// The entries of a row's menu, in their order.
enum TSaveAction : int { saShowInFolder, saOpenFolder, saCopyPath, saCopyName, saActionCount };

// Each entry's title among the window's texts.
inline constexpr std::array<TWindowText, saActionCount> kSaveActionTitles = {wtShowInFolder, wtOpenFolder, wtCopyPath,
                                                                             wtCopyName};

// A save as the clipboard and a drag carry it: the file itself, by its full
// native path (for a file URI or the shell's file list), and as text.
struct TSaveFile {
  platform::TNativeString Path;  // absolute where the system can make it so
  std::u16string Text;           // the path as text, or the name for "Copy name"
  friend bool operator==(const TSaveFile&, const TSaveFile&) = default;
};

// The file fileName of folder (which may be relative) as a full path.
platform::TNativeString FullSavePath(const platform::TNativeString& folder, const platform::TNativeString& fileName);

// What the copy key, "Copy path" and a drag give for the save fileName in
// folder: the file by its full path, and that path as text (a name that is
// not valid text shows U+FFFD where the text cannot say it; the path keeps
// every byte).
TSaveFile SaveFileOf(const platform::TNativeString& folder, const platform::TNativeString& fileName);
