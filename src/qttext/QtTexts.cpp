// Placeholder until the translations land.
#include "qttext/QtTexts.h"

namespace qttext {

void InstallTranslations(QCoreApplication&) {}

}  // namespace qttext
