// The lister's texts in the user's language.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "columns/SaveColumns.h"

namespace cli {

// Makes the core's text table follow the translation for the user's
// languages, where the platform has the translations; the texts stay English
// elsewhere. What it gives must live as long as texts are composed.
std::shared_ptr<void> InstallTranslations(int& argc, char** argv);

// The table's column titles, as the window's header shows them.
TColumnTitles ColumnTitles();

}  // namespace cli
