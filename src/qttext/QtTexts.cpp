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
#include <string_view>

#include "qttext/EmbeddedTranslations.h"

namespace qttext {

namespace {

struct TMessage {
  const char* Source;
  const char* Comment;
};

// The source texts are the untranslated values, the comments the texts'
// names (which also tell apart equal source texts). Indexed by TTextId.
// lupdate reads this table; keep it in step with the core's.
constexpr std::array<TMessage, text::kTextCount> kMessages{{
    //: The language's plural rule: pfJapanese, pfEnglish, pfFrench, pfLatvian, pfGaeilge,
    //: pfRomanian, pfLithuanian, pfRussian, pfCzech, pfPolish or pfSlovenian.
    QT_TRANSLATE_NOOP3("text", "pfEnglish", "SPluralForm"),
    //: After a number of days: plural form 0 of the rule SPluralForm names.
    QT_TRANSLATE_NOOP3("text", "day", "DayTexts[0]"),
    //: After a number of days: plural form 1 of the rule SPluralForm names.
    QT_TRANSLATE_NOOP3("text", "days", "DayTexts[1]"),
    //: After a number of days: plural form 2 of the rule SPluralForm names.
    QT_TRANSLATE_NOOP3("text", "DaysPlural02", "DayTexts[2]"),
    //: After a number of days: plural form 3 of the rule SPluralForm names.
    QT_TRANSLATE_NOOP3("text", "DaysPlural03", "DayTexts[3]"),
    //: After a number of hours: plural form 0 of the rule SPluralForm names.
    QT_TRANSLATE_NOOP3("text", "hour", "HourTexts[0]"),
    //: After a number of hours: plural form 1 of the rule SPluralForm names.
    QT_TRANSLATE_NOOP3("text", "hours", "HourTexts[1]"),
    //: After a number of hours: plural form 2 of the rule SPluralForm names.
    QT_TRANSLATE_NOOP3("text", "HoursPlural02", "HourTexts[2]"),
    //: After a number of hours: plural form 3 of the rule SPluralForm names.
    QT_TRANSLATE_NOOP3("text", "HoursPlural03", "HourTexts[3]"),
    //: After a number of minutes: plural form 0 of the rule SPluralForm names.
    QT_TRANSLATE_NOOP3("text", "minute", "MinuteTexts[0]"),
    //: After a number of minutes: plural form 1 of the rule SPluralForm names.
    QT_TRANSLATE_NOOP3("text", "minutes", "MinuteTexts[1]"),
    //: After a number of minutes: plural form 2 of the rule SPluralForm names.
    QT_TRANSLATE_NOOP3("text", "MinutesPlural02", "MinuteTexts[2]"),
    //: After a number of minutes: plural form 3 of the rule SPluralForm names.
    QT_TRANSLATE_NOOP3("text", "MinutesPlural03", "MinuteTexts[3]"),
    //: Play time: %0 days, %1 their word, %2 hours, %3 their word, %4 minutes,
    //: %5 their word (d: a number, s: a text).
    QT_TRANSLATE_NOOP3("text", "%0:d %1:s, %2:d %3:s, %4:d %5:s", "SPlayTime"),
    //: Save time: %0 the date, %1 the time, both in the user's regional formats.
    QT_TRANSLATE_NOOP3("text", "%0:s %1:s", "SDateTime"),
    //: Save time the regional formats cannot write: year, month, day, hour,
    //: minute, second (.4d, .2d: at least 4 or 2 digits).
    QT_TRANSLATE_NOOP3("text", "%0:.4d-%1:.2d-%2:.2d %3:.2d:%4:.2d:%5:.2d", "SDateTimeFallback"),
    //: Save time of a save without one.
    QT_TRANSLATE_NOOP3("text", "<none>", "SNone"),
    //: Save time that cannot be converted to local time.
    QT_TRANSLATE_NOOP3("text", "<invalid>", "SInvalid"),
}};

static_assert(std::string_view(kTextContext) == "text", "lupdate takes the context from the literals above");

class TTranslatedTextSource final : public text::TTextSource {
 public:
  explicit TTranslatedTextSource(const QTranslator* translator) : translator_(translator) {}

  std::u16string Text(text::TTextId id) const override {
    if (id < 0 || id >= text::kTextCount) return {};
    const TMessage& message = kMessages[std::size_t(id)];
    return QCoreApplication::translate(kTextContext, message.Source, message.Comment).toStdU16String();
  }

  std::string Origin(text::TTextId id) const override {
    if (id < 0 || id >= text::kTextCount || !translator_) return {};
    const TMessage& message = kMessages[std::size_t(id)];
    // A text the file leaves out is the built-in one.
    if (translator_->translate(kTextContext, message.Source, message.Comment).isEmpty()) return {};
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

std::array<std::u16string, scColumnCount> ColumnTitles() {
  std::array<std::u16string, scColumnCount> titles;
  for (std::size_t c = 0; c < titles.size(); ++c)
    titles[c] = QCoreApplication::translate("TfrmMain", kSaveColumnTitles[c]).toStdU16String();
  return titles;
}

}  // namespace qttext
