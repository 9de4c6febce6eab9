#include <QCoreApplication>

#include "cli/Translations.h"
#include "qttext/QtTexts.h"

namespace cli {

std::shared_ptr<void> InstallTranslations(int& argc, char** argv) {
  // The window's name, so that both programs look for a translator's own
  // files in the same per-user folder.
  QCoreApplication::setApplicationName(QStringLiteral("pellomar"));
  auto app = std::make_shared<QCoreApplication>(argc, argv);
  qttext::InstallTranslations(*app);
  return app;
}

TColumnTitles ColumnTitles() { return qttext::ColumnTitles(); }

}  // namespace cli
