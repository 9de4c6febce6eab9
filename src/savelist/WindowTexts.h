// The texts the load cycle shows in a window, and where their translations
// come from: each window hands the cycle a source of its own toolkit.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>

#include "columns/SaveColumns.h"

enum TWindowText : int {
  wtLoading,
  wtLoadingProgress,
  wtStopped,
  wtNoSaves,
  wtFolderMissing,
  wtFolderUnreadable,
  wtLoadFailed,
  wtIncomplete,
  wtNotWatched,
  wtShowInFolder,
  wtOpenFolder,
  wtCopyPath,
  wtCopyName,
  wtCount
};

// The untranslated texts, in the window's translation context. "%1" and
// "%2" stand for the values filled in.
inline constexpr std::array<const char*, wtCount> kWindowTexts = {
    TranslatableText("TfrmMain", "Loading saves…"),
    TranslatableText("TfrmMain", "Loading saves: %1 of %2 (Esc stops)"),
    TranslatableText("TfrmMain", "Loading was stopped: the list is incomplete, with %1 of %2 saves."),
    TranslatableText("TfrmMain", "There are no saves in this folder."),
    TranslatableText("TfrmMain", "This folder does not exist."),
    TranslatableText("TfrmMain", "This folder cannot be read: %1"),
    TranslatableText("TfrmMain", "An unexpected error ended the loading of the folder."),
    TranslatableText("TfrmMain", "This save could not be read completely."),
    TranslatableText("TfrmMain",
                     "The system reports no changes of this folder (%1): it is looked at every few seconds."),
    // The row's menu; "&" marks the key that picks an entry.
    TranslatableText("TfrmMain", "&Show in folder"),
    TranslatableText("TfrmMain", "&Open folder"),
    TranslatableText("TfrmMain", "Copy &path"),
    TranslatableText("TfrmMain", "Copy &name"),
};

class TWindowTextSource {
 public:
  virtual ~TWindowTextSource() = default;
  // The text of id in the user's language.
  virtual std::u16string Text(TWindowText id) const = 0;
};

// The untranslated texts.
class TDefaultWindowTexts final : public TWindowTextSource {
 public:
  std::u16string Text(TWindowText id) const override;
};

// text with each "%1", "%2", ... replaced by the value of that number; a
// number without a value stays as it is.
std::u16string FillNumbered(const std::u16string& text, std::initializer_list<std::u16string> values);
