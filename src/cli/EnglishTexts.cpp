#include "cli/Translations.h"
#include "platform/utf8.h"
#include "savedata/SaveColumns.h"

namespace cli {

// The translations are Qt's, which this build has not: the default texts
// serve.
std::shared_ptr<void> InstallTranslations(int&, char**) { return nullptr; }

std::array<std::u16string, scColumnCount> ColumnTitles() {
  std::array<std::u16string, scColumnCount> titles;
  for (std::size_t c = 0; c < titles.size(); ++c) titles[c] = platform::FromUtf8(kSaveColumnTitles[c]);
  return titles;
}

}  // namespace cli
