#include "qttext/QtTexts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QStandardPaths>
#include <QTranslator>
#include <array>

#include "qttext/EmbeddedTranslations.h"

namespace qttext {

namespace {

class TTranslatedTextSource final : public text::TTextSource {
 public:
  explicit TTranslatedTextSource(const QTranslator* translator) : translator_(translator) {}

  std::u16string Text(text::TTextId id) const override {
    if (id < 0 || id >= text::kTextCount) return {};
    return QCoreApplication::translate(kTextContext, text::DefaultSourceText(id), text::TextName(id)).toStdU16String();
  }

  std::string Origin(text::TTextId id) const override {
    if (id < 0 || id >= text::kTextCount || !translator_) return {};
    // A text the file leaves out is the built-in one.
    if (translator_->translate(kTextContext, text::DefaultSourceText(id), text::TextName(id)).isEmpty()) return {};
    const QString path = translator_->filePath();
    if (path.startsWith(u':')) return QFileInfo(path).fileName().toStdString() + " (built in)";
    return QDir::toNativeSeparators(path).toStdString();
  }

 private:
  QPointer<const QTranslator> translator_;
};

constexpr auto kFilePrefix = QLatin1StringView("pellomar_");

// Languages whose words the untranslated table already has.
bool ServedByDefaultTexts(const QString& language) {
  return language.compare(QLatin1StringView("en"), Qt::CaseInsensitive) == 0 || language == QLatin1StringView("C") ||
         language == QLatin1StringView("POSIX");
}

}  // namespace

QStringList TranslationCandidates(const QStringList& uiLanguages, const QStringList& folders) {
  QStringList files;
  for (const QString& tag : uiLanguages) {
    const QStringList parts = QString(tag).replace(u'-', u'_').split(u'_', Qt::SkipEmptyParts);
    if (parts.isEmpty()) continue;
    // "ru_Cyrl_RU", "ru_Cyrl", "ru": the most specific name first.
    for (qsizetype count = parts.size(); count > 0; --count) {
      const QString name = kFilePrefix + parts.first(count).join(u'_') + QLatin1StringView(".qm");
      for (const QString& folder : folders) {
        const QString path = QDir(folder).filePath(name);
        if (!files.contains(path) && QFile::exists(path)) files.append(path);
      }
    }
    // A user who puts English before other languages gets the untranslated
    // texts, not the next language that has a translation.
    if (ServedByDefaultTexts(parts.first())) break;
  }
  return files;
}

std::unique_ptr<text::TTextSource> MakeTranslatedTextSource(const QTranslator* translator) {
  return std::make_unique<TTranslatedTextSource>(translator);
}

void InstallTranslations(QCoreApplication& app) {
  // Translators try their own file by putting it in the per-user data folder;
  // it takes precedence over the one built in under the same name.
  QStringList folders;
  const QString userData = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  if (!userData.isEmpty()) folders.append(userData + QLatin1StringView("/translations"));
  folders.append(EmbeddedTranslationsFolder());

  auto* translator = new QTranslator(&app);
  bool loaded = false;
  for (const QString& file : TranslationCandidates(QLocale::system().uiLanguages(), folders)) {
    // A damaged file is passed over for the next candidate.
    if (translator->load(file)) {
      loaded = true;
      break;
    }
  }
  if (loaded) {
    QCoreApplication::installTranslator(translator);
    // Qt's own texts (standard buttons of dialogs) in the same language,
    // where Qt's translations are installed.
    auto* qtTranslator = new QTranslator(&app);
    if (qtTranslator->load(QLocale(translator->language()), QStringLiteral("qtbase"), QStringLiteral("_"),
                           QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
      QCoreApplication::installTranslator(qtTranslator);
    else
      delete qtTranslator;
  } else {
    delete translator;
  }

  text::SetTextSource(MakeTranslatedTextSource(loaded ? translator : nullptr));
  text::InitializeTexts();
}

std::optional<std::u16string> TranslateText(const char* context, const char* text) {
  return QCoreApplication::translate(context, text).toStdU16String();
}

TColumnTitles ColumnTitles() { return ::ColumnTitles(TranslateText); }

}  // namespace qttext
