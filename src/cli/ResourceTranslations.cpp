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

TColumnTitles ColumnTitles() {
  const auto& translation = Installed();
  if (!translation) return ::ColumnTitles();
  // The window's header titles, translated as the window translates them.
  return ::ColumnTitles([&translation](const char* context, const char* title) {
    return translation->Translate(platform::FromUtf8(context), platform::FromUtf8(title));
  });
}

}  // namespace cli
