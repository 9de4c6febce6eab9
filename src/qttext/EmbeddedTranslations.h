// Where the built-in translations live.
#pragma once

#include <QString>

namespace qttext {

// The resource folder that holds the compiled translations (pellomar_de.qm,
// pellomar_ru.qm).
QString EmbeddedTranslationsFolder();

}  // namespace qttext
