#include "EmbeddedTranslations.h"

namespace qttext {

// Must match RESOURCE_PREFIX in this folder's CMakeLists.txt.
QString EmbeddedTranslationsFolder() { return QStringLiteral(":/i18n"); }

}  // namespace qttext
