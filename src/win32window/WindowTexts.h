// The texts of the window definition: caption, button, preview caption and
// column titles, and the texts the load cycle shows in the window.
#pragma once

#include <array>
#include <string>

#include "columns/SaveColumns.h"
#include "savelist/WindowTexts.h"
#include "text/ResourceTranslation.h"

namespace win32window {

struct TWindowTexts {
  std::wstring Caption;
  std::wstring PathButton;
  std::wstring PreviewCaption;
  std::array<std::wstring, scColumnCount> ColumnTitles;
  std::array<std::u16string, wtCount> Cycle;
};

// The untranslated texts.
TWindowTexts DefaultWindowTexts();

// The texts as translation has them (in the window's context, "TfrmMain"),
// the untranslated ones where it has none.
TWindowTexts TranslatedWindowTexts(const text::TResourceTranslation& translation);

// The load cycle's texts out of a window's.
class TCycleTexts final : public TWindowTextSource {
 public:
  explicit TCycleTexts(const TWindowTexts& texts) : texts_(texts) {}
  std::u16string Text(TWindowText id) const override;

 private:
  const TWindowTexts& texts_;
};

}  // namespace win32window
