#include "win32window/WindowTexts.h"

namespace win32window {

namespace {

std::wstring Wide(const char* ascii) { return std::wstring(ascii, ascii + std::char_traits<char>::length(ascii)); }

}  // namespace

TWindowTexts DefaultWindowTexts() {
  TWindowTexts texts;
  texts.Caption = L"Pellomar";
  texts.PathButton = L"&Path";
  texts.PreviewCaption = L"screenshot";
  for (std::size_t c = 0; c < texts.ColumnTitles.size(); ++c) texts.ColumnTitles[c] = Wide(kSaveColumnTitles[c]);
  texts.LoadFailed = L"An unexpected error ended the loading of the folder.";
  return texts;
}

TWindowTexts TranslatedWindowTexts(const text::TResourceTranslation& translation) {
  TWindowTexts texts = DefaultWindowTexts();
  auto translate = [&translation](std::wstring& text) {
    const std::u16string source(text.begin(), text.end());
    if (const auto translated = translation.Translate(u"TfrmMain", source))
      text.assign(translated->begin(), translated->end());
  };
  for (std::wstring* text : {&texts.Caption, &texts.PathButton, &texts.PreviewCaption, &texts.LoadFailed})
    translate(*text);
  for (std::wstring& title : texts.ColumnTitles) translate(title);
  return texts;
}

}  // namespace win32window
