#include "cli/Translations.h"
#include "text/ResourceTranslation.h"

namespace cli {

// On Windows the translations are the string tables built into the program,
// made from the same translation files as the window's.
std::shared_ptr<void> InstallTranslations(int&, char**) {
  auto translation = text::TResourceTranslation::ForUserLanguage();
  if (translation->Empty()) return nullptr;
  text::SetTextSource(text::MakeResourceTextSource(translation));
  text::InitializeTexts();
  return std::const_pointer_cast<text::TResourceTranslation>(translation);
}

}  // namespace cli
