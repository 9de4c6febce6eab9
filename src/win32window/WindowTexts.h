// The texts of the window definition: caption, button, preview caption,
// column titles, and the one message the window shows.
#pragma once

#include <array>
#include <string>

#include "savedata/SaveColumns.h"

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

}  // namespace win32window
