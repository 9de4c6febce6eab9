// The Qt translations: choosing the file, the built-in German and Russian
// tables, and a whole program start under a chosen language. Cases that
// install translations run in a child process of their own, since the
// plural family is chosen once per process.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTranslator>
#include <cstdio>
#include <cstdlib>

#include "qttext/QtTexts.h"
#include "text/PluralForms.h"
#include "text/Texts.h"
#include "text/TimeTexts.h"
#include "text/Utf8.h"

namespace {

using namespace text;

// The ":/" prefix leads into the Qt resources compiled into the program, so these files need no
// folder on disk.
const QString kEmbedded = QStringLiteral(":/i18n");

[[noreturn]] void Finish(bool ok, const std::string& why) {
  if (!ok) std::fprintf(stderr, "%s\n", why.c_str());
  std::fflush(stderr);
  std::_Exit(ok ? 0 : 1);
}

// An empty file is enough for the search for candidates, which goes by the file's presence and
// does not load it. A failed ASSERT leaves this function only, not the test that called it.
void Touch(const QString& path) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
}

// The language tag "ru-RU" becomes "ru_RU" in the file name, then loses its country. The resources
// hold no pellomar_ru_RU.qm, so the list has three entries, not four.
TEST(TranslationCandidates, MostSpecificFirstUserFolderBeforeBuiltIn) {
  QTemporaryDir user;
  ASSERT_TRUE(user.isValid());
  Touch(user.filePath(QStringLiteral("pellomar_ru.qm")));
  Touch(user.filePath(QStringLiteral("pellomar_ru_RU.qm")));
  Touch(user.filePath(QStringLiteral("pellomar_fr.qm")));
  const QStringList folders{user.path(), kEmbedded};

  EXPECT_EQ(qttext::TranslationCandidates({QStringLiteral("ru-RU")}, folders),
            (QStringList{user.filePath(QStringLiteral("pellomar_ru_RU.qm")),
                         user.filePath(QStringLiteral("pellomar_ru.qm")), kEmbedded + "/pellomar_ru.qm"}));
  // A translator's file for a language that has no built-in one.
  EXPECT_EQ(qttext::TranslationCandidates({QStringLiteral("fr-FR"), QStringLiteral("de-DE")}, folders),
            (QStringList{user.filePath(QStringLiteral("pellomar_fr.qm")), kEmbedded + "/pellomar_de.qm"}));
}

// Both "de" and "de-Latn-DE" lead to pellomar_de.qm, which is listed once. A language without a
// file, such as French here, lets the search go on to the next; English ends it, because the
// default texts are already English, and the Russian file after it is not offered.
TEST(TranslationCandidates, EnglishOrCStopsTheSearch) {
  const QStringList folders{kEmbedded};
  EXPECT_EQ(qttext::TranslationCandidates({QStringLiteral("de"), QStringLiteral("de-Latn-DE")}, folders),
            QStringList{kEmbedded + "/pellomar_de.qm"});
  EXPECT_EQ(qttext::TranslationCandidates({QStringLiteral("fr-FR"), QStringLiteral("ru-RU")}, folders),
            QStringList{kEmbedded + "/pellomar_ru.qm"});
  EXPECT_TRUE(qttext::TranslationCandidates({QStringLiteral("en-US"), QStringLiteral("ru-RU")}, folders).isEmpty());
  EXPECT_TRUE(qttext::TranslationCandidates({QStringLiteral("C")}, folders).isEmpty());
  EXPECT_TRUE(qttext::TranslationCandidates({}, folders).isEmpty());
  EXPECT_TRUE(qttext::TranslationCandidates({QString(), QStringLiteral("-")}, folders).isEmpty());
}

// With no translator installed, each lookup has to fall back to the default text and not to an
// empty string or a key.
TEST(TranslatedTextSource, WithoutTranslatorGivesTheDefaults) {
  const auto source = qttext::MakeTranslatedTextSource();
  for (int id = 0; id < kTextCount; ++id)
    EXPECT_EQ(source->Text(TTextId(id)), DefaultText(TTextId(id))) << TextName(TTextId(id));
}

// What one built-in file must hold: the identifier of its family and four forms of each counted
// word, even where the family uses fewer.
struct TLanguageCase {
  QString File;
  std::u16string PluralForm;
  TPluralTexts Days, Hours, Minutes;
};

// This test installs its translators in the test process itself. That leaves the family unchosen,
// since it reads the identifier through the source and PluralFormFromName and does not call
// GetPluralForm.
TEST(TranslatedTextSource, BuiltInTablesAreComplete) {
  const TLanguageCase cases[] = {
      {QStringLiteral("pellomar_de.qm"), u"pfEnglish",
       {u"Tag", u"Tage", u"Tage", u"Tage"}, {u"Stunde", u"Stunden", u"Stunden", u"Stunden"},
       {u"Minute", u"Minuten", u"Minuten", u"Minuten"}},
      {QStringLiteral("pellomar_ru.qm"), u"pfRussian",
       {u"день", u"дня", u"дней", u"дней"}, {u"час", u"часа", u"часов", u"часов"},
       {u"минута", u"минуты", u"минут", u"минут"}},
  };
  // QCoreApplication keeps a reference to argc and uses argv later, so both are declared before it
  // and outlive it.
  int argc = 1;
  char name[] = "translation_tests";
  char* argv[] = {name, nullptr};
  QCoreApplication app(argc, argv);
  // One source serves both languages: it asks the installed translator at each call to Text, so it
  // need not be made again after a change.
  const auto source = qttext::MakeTranslatedTextSource();
  for (const auto& c : cases) {
    QTranslator translator;
    ASSERT_TRUE(translator.load(kEmbedded + "/" + c.File)) << c.File.toStdString();
    ASSERT_TRUE(QCoreApplication::installTranslator(&translator));
    EXPECT_EQ(source->Text(tiPluralForm), c.PluralForm);
    EXPECT_EQ(PluralFormFromName(source->Text(tiPluralForm)),
              c.PluralForm == u"pfRussian" ? pfRussian : pfEnglish);
    // Counts on the four ids of each word following one another, so that tiDay0 + 2 is tiDay2.
    // German repeats its plural in forms 1 to 3, Russian its third form in form 3.
    for (int form = 0; form < 4; ++form) {
      EXPECT_EQ(source->Text(TTextId(tiDay0 + form)), c.Days[std::size_t(form)]) << form;
      EXPECT_EQ(source->Text(TTextId(tiHour0 + form)), c.Hours[std::size_t(form)]) << form;
      EXPECT_EQ(source->Text(TTextId(tiMinute0 + form)), c.Minutes[std::size_t(form)]) << form;
    }
    // The templates keep every placeholder of the default ones.
    EXPECT_EQ(source->Text(tiPlayTime), DefaultText(tiPlayTime));
    EXPECT_EQ(source->Text(tiDateTimeFallback), DefaultText(tiDateTimeFallback));
    // The templates equal the defaults and would pass without any translation; this text has to
    // differ.
    EXPECT_NE(source->Text(tiNone), DefaultText(tiNone));
    // Qt asks installed translators from the newest to the oldest. If the German one stayed, it
    // could answer for a text missing from the Russian table and hide the gap.
    QCoreApplication::removeTranslator(&translator);
  }
}

// Starts the application as a program does, under the given environment.
void StartApplication(const char* language, const QString& dataHome) {
  // The environment has to be set before the application object exists and the languages are
  // looked up. LANGUAGE names the languages to try, and XDG_DATA_HOME keeps translations in the
  // real user's folder out of the test.
  setenv("LANGUAGE", language, 1);
  setenv("LC_ALL", "C", 1);
  setenv("XDG_DATA_HOME", dataHome.toLocal8Bit().constData(), 1);
  // Static, as is the application object, because Qt goes on using them after this function
  // returns. Finish ends the process without destroying them.
  static int argc = 1;
  static char name[] = "pellomar";
  static char* argv[] = {name, nullptr};
  static QCoreApplication* app = new QCoreApplication(argc, argv);
  qttext::InstallTranslations(*app);
}

// A restarted child runs SetUp and the test body up to its EXPECT_EXIT again, so it has a
// temporary folder of its own, and files made before the EXPECT_EXIT exist there too.
class InstalledTranslation : public testing::Test {
 protected:
  void SetUp() override {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ASSERT_TRUE(dataHome_.isValid());
  }
  QTemporaryDir dataHome_;
};

// The counts reach all three Russian forms: 1 and 21 take form 0, 2, 3 and 22 take form 1, 5 and
// 11 take form 2. The empty file time adds a text outside the counted words.
TEST_F(InstalledTranslation, RussianFollowsTheRussianRule) {
  EXPECT_EXIT(
      {
        StartApplication("ru", dataHome_.path());
        const std::u16string a = FormatPlayTime(86400 + 2 * 3600 + 5 * 60);
        const std::u16string b = FormatPlayTime(21 * 86400 + 22 * 3600 + 11 * 60);
        const std::u16string c = FormatPlayTime(5 * 86400 + 3 * 3600 + 21 * 60);
        Finish(GetPluralForm() == pfRussian && a == u"1 день, 2 часа, 5 минут" &&
                   b == u"21 день, 22 часа, 11 минут" && c == u"5 дней, 3 часа, 21 минута" &&
                   FormatFileTime({}) == u"<нет>",
               ToUtf8(a) + " | " + ToUtf8(b) + " | " + ToUtf8(c));
      },
      testing::ExitedWithCode(0), "");
}

// LANGUAGE is a list in order of preference. "de_DE" finds pellomar_de.qm once its country is
// dropped, so the Russian file is not used although it exists.
TEST_F(InstalledTranslation, GermanUsesTheEnglishRuleWithGermanWords) {
  EXPECT_EXIT(
      {
        StartApplication("de_DE:ru", dataHome_.path());
        const std::u16string a = FormatPlayTime(86400 + 3600 + 60);
        const std::u16string b = FormatPlayTime(21 * 86400 + 2 * 3600);
        Finish(GetPluralForm() == pfEnglish && a == u"1 Tag, 1 Stunde, 1 Minute" &&
                   b == u"21 Tage, 2 Stunden, 0 Minuten",
               ToUtf8(a) + " | " + ToUtf8(b));
      },
      testing::ExitedWithCode(0), "");
}

// English comes first in the list, so the search ends there and the Russian file after it must not
// be loaded.
TEST_F(InstalledTranslation, EnglishKeepsTheDefaults) {
  EXPECT_EXIT(
      {
        StartApplication("en_GB:ru", dataHome_.path());
        const std::u16string a = FormatPlayTime(21 * 86400 + 2 * 3600 + 60);
        Finish(GetPluralForm() == pfEnglish && a == u"21 days, 2 hours, 1 minute", ToUtf8(a));
      },
      testing::ExitedWithCode(0), "");
}

TEST_F(InstalledTranslation, UserFolderTakesPrecedenceAndDamagedFilesArePassedOver) {
  // The translator's "Russian" file here is really the German one, which
  // shows which of the two was loaded.
  const QString folder = dataHome_.filePath(QStringLiteral("pellomar/translations"));
  // mkpath also creates the missing "pellomar" folder above it; the copy on the next line needs
  // the whole path.
  ASSERT_TRUE(QDir().mkpath(folder));
  ASSERT_TRUE(QFile::copy(kEmbedded + "/pellomar_de.qm", folder + "/pellomar_ru.qm"));
  {
    // The inner block closes the file, so its bytes are on disk before the application looks for
    // it.
    QFile damaged(folder + "/pellomar_ru_RU.qm");
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("not a translation");
  }
  EXPECT_EXIT(
      {
        StartApplication("ru_RU", dataHome_.path());
        const std::u16string a = FormatPlayTime(86400);
        Finish(a == u"1 Tag, 0 Stunden, 0 Minuten", ToUtf8(a));
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
