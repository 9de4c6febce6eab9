#include "cli/Translations.h"
#include "columns/SaveColumns.h"

namespace cli {

// The translations are Qt's, which this build has not: the default texts
// serve.
std::shared_ptr<void> InstallTranslations(int&, char**) { return nullptr; }

TColumnTitles ColumnTitles() { return ::ColumnTitles(); }

}  // namespace cli
