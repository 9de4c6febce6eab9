#include "qttext/EmbeddedTranslations.h"

namespace qttext {

// Where resources/translations puts them.
QString EmbeddedTranslationsFolder() { return QStringLiteral(PELLOMAR_TRANSLATIONS_PREFIX); }

}  // namespace qttext
