/*
 * Assembles the window's texts in two stages: the untranslated set is built first, then looked up
 * in the translation, keeping the default where there is no match. Caption, button, preview and
 * cycle texts use their default wording as the lookup key, so rewording a default also changes
 * what is looked up.
 */
#include "win32window/WindowTexts.h"

#include "platform/utf8.h"

namespace win32window {

namespace {

void SetColumnTitles(TWindowTexts& texts, const TTranslateText& translate) {
  for (std::size_t c = 0; c < texts.ColumnTitles.size(); ++c) {
    const std::u16string title = ColumnTitle(int(c), translate);
    texts.ColumnTitles[c].assign(title.begin(), title.end());
  }
}

}  // namespace

TWindowTexts DefaultWindowTexts() {
  TWindowTexts texts;
  texts.Caption = L"Pellomar";
  texts.PathButton = L"&Path";
  texts.PreviewCaption = L"screenshot";
  SetColumnTitles(texts, nullptr);
  for (std::size_t id = 0; id < texts.Cycle.size(); ++id) texts.Cycle[id] = platform::FromUtf8(kWindowTexts[id]);
  return texts;
}

TWindowTexts TranslatedWindowTexts(const text::TResourceTranslation& translation) {
  TWindowTexts texts = DefaultWindowTexts();
  auto translate = [&translation](std::wstring& text) {
    const std::u16string source(text.begin(), text.end());
    if (const auto translated = translation.Translate(u"TfrmMain", source))
      text.assign(translated->begin(), translated->end());
  };
  for (std::wstring* text : {&texts.Caption, &texts.PathButton, &texts.PreviewCaption}) translate(*text);
  // Column titles are built anew, not looked up from the defaults, because their context comes
  // from ColumnTitle and is not the fixed one used above.
  SetColumnTitles(texts, [&translation](const char* context, const char* title) {
    return translation.Translate(platform::FromUtf8(context), platform::FromUtf8(title));
  });
  for (std::u16string& text : texts.Cycle)
    if (const auto translated = translation.Translate(u"TfrmMain", text)) text = *translated;
  return texts;
}

std::u16string TCycleTexts::Text(TWindowText id) const {
  // An id outside the table gives an empty text instead of indexing past Cycle.
  return id >= 0 && id < wtCount ? texts_.Cycle[std::size_t(id)] : std::u16string();
}

}  // namespace win32window
