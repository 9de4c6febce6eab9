// Hands the core its texts from Qt's translations.
#pragma once

class QCoreApplication;

namespace qttext {

// Picks the translation for the user's interface languages, installs it in
// the application, and makes it the source of the core's text table. Call
// once, after the application object exists and before any window does.
void InstallTranslations(QCoreApplication& app);

}  // namespace qttext
