// The lister's texts in the user's language.
#pragma once

#include <memory>

namespace cli {

// Makes the core's text table follow the translation for the user's
// languages, where the platform has the translations; the texts stay English
// elsewhere. What it gives must live as long as texts are composed.
std::shared_ptr<void> InstallTranslations(int& argc, char** argv);

}  // namespace cli
