// The texts of the window definition: caption, button, preview caption,
// column titles, and the one message the window shows.
#pragma once

#include <array>
#include <string>

#include "savedata/SaveColumns.h"
#include "text/ResourceTranslation.h"

namespace win32window {

struct TWindowTexts {
  std::wstring Caption;
  std::wstring PathButton;
  std::wstring PreviewCaption;
  std::array<std::wstring, scColumnCount> ColumnTitles;
  std::wstring LoadFailed;
};

// The untranslated texts.
TWindowTexts DefaultWindowTexts();

// The texts as translation has them (in the window's context, "TfrmMain"),
// the untranslated ones where it has none.
TWindowTexts TranslatedWindowTexts(const text::TResourceTranslation& translation);

}  // namespace win32window
