#include <utility>

#include "cli/Translations.h"
#include "platform/utf8.h"
#include "text/ResourceTranslation.h"

namespace cli {

namespace {

// The translation installed, for the column titles.
std::shared_ptr<const text::TResourceTranslation>& Installed() {
  static std::shared_ptr<const text::TResourceTranslation> translation;
  return translation;
}

}  // namespace

// On Windows the translations are the string tables built into the program,
// made from the same translation files as the window's.
std::shared_ptr<void> InstallTranslations(int&, char**) {
  auto translation = text::TResourceTranslation::ForUserLanguage();
  if (translation->Empty()) return nullptr;
  Installed() = translation;
  text::SetTextSource(text::MakeResourceTextSource(translation));
  text::InitializeTexts();
  return std::const_pointer_cast<text::TResourceTranslation>(translation);
}

std::array<std::u16string, scColumnCount> ColumnTitles() {
  std::array<std::u16string, scColumnCount> titles;
  for (std::size_t c = 0; c < titles.size(); ++c) {
    titles[c] = platform::FromUtf8(kSaveColumnTitles[c]);
    // The window's header titles, in the window's context.
    if (const auto& translation = Installed())
      if (auto translated = translation->Translate(u"TfrmMain", titles[c])) titles[c] = std::move(*translated);
  }
  return titles;
}

}  // namespace cli
