#include "cli/Translations.h"

namespace cli {

// The translations are Qt's, which this build has not: the default texts
// serve.
std::shared_ptr<void> InstallTranslations(int&, char**) { return nullptr; }

}  // namespace cli
