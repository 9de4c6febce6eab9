// The Qt translations: choosing the file and the built-in German and Russian
// tables.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTranslator>

#include "platform/utf8.h"
#include "qttext/QtTexts.h"
#include "text/PluralForms.h"
#include "text/Texts.h"

namespace {

using namespace text;

const QString kEmbedded = QStringLiteral(":/i18n");

// An empty file is enough, since the candidates are chosen without loading them. A failed ASSERT
// here returns from this helper alone, so the calling test goes on.
void Touch(const QString& path) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
}

TEST(TranslationCandidates, MostSpecificFirstUserFolderBeforeBuiltIn) {
  QTemporaryDir user;
  ASSERT_TRUE(user.isValid());
  Touch(user.filePath(QStringLiteral("pellomar_ru.qm")));
  Touch(user.filePath(QStringLiteral("pellomar_ru_RU.qm")));
  Touch(user.filePath(QStringLiteral("pellomar_fr.qm")));
  // The order is the precedence: for the same file name, the folder listed first comes first in
  // the result.
  const QStringList folders{user.path(), kEmbedded};

  // "ru-RU" is tried as ru_RU and then as ru. The user's pellomar_fr.qm stays out because no
  // requested language leads to it.
  EXPECT_EQ(qttext::TranslationCandidates({QStringLiteral("ru-RU")}, folders),
            (QStringList{user.filePath(QStringLiteral("pellomar_ru_RU.qm")),
                         user.filePath(QStringLiteral("pellomar_ru.qm")), kEmbedded + "/pellomar_ru.qm"}));
  // A translator's file for a language that has no built-in one.
  EXPECT_EQ(qttext::TranslationCandidates({QStringLiteral("fr-FR"), QStringLiteral("de-DE")}, folders),
            (QStringList{user.filePath(QStringLiteral("pellomar_fr.qm")), kEmbedded + "/pellomar_de.qm"}));
}

TEST(TranslationCandidates, EnglishOrCStopsTheSearch) {
  const QStringList folders{kEmbedded};
  // Both names come down to pellomar_de.qm, which is listed once.
  EXPECT_EQ(qttext::TranslationCandidates({QStringLiteral("de"), QStringLiteral("de-Latn-DE")}, folders),
            QStringList{kEmbedded + "/pellomar_de.qm"});
  // French has no file in this folder, so the search moves on to the next language.
  EXPECT_EQ(qttext::TranslationCandidates({QStringLiteral("fr-FR"), QStringLiteral("ru-RU")}, folders),
            QStringList{kEmbedded + "/pellomar_ru.qm"});
  // The texts in the code are English already, so a user who puts English before Russian must not
  // get the Russian file.
  EXPECT_TRUE(qttext::TranslationCandidates({QStringLiteral("en-US"), QStringLiteral("ru-RU")}, folders).isEmpty());
  EXPECT_TRUE(qttext::TranslationCandidates({QStringLiteral("C")}, folders).isEmpty());
  EXPECT_TRUE(qttext::TranslationCandidates({}, folders).isEmpty());
  EXPECT_TRUE(qttext::TranslationCandidates({QString(), QStringLiteral("-")}, folders).isEmpty());
}

TEST(TranslatedTextSource, WithoutTranslatorGivesTheDefaults) {
  const auto source = qttext::MakeTranslatedTextSource();
  for (int id = 0; id < kTextCount; ++id)
    EXPECT_EQ(source->Text(TTextId(id)), DefaultText(TTextId(id))) << TextName(TTextId(id));
}

// What one table must hold. The four texts of a unit are indexed by plural form, and a language
// with fewer forms repeats its last one: German has "Tage" for forms 1 to 3.
struct TLanguageCase {
  QString File;
  std::u16string PluralForm;
  TPluralTexts Days, Hours, Minutes;
};

TEST(TranslatedTextSource, BuiltInTablesAreComplete) {
  const TLanguageCase cases[] = {
      {QStringLiteral("pellomar_de.qm"),
       u"pfEnglish",
       {u"Tag", u"Tage", u"Tage", u"Tage"},
       {u"Stunde", u"Stunden", u"Stunden", u"Stunden"},
       {u"Minute", u"Minuten", u"Minuten", u"Minuten"}},
      {QStringLiteral("pellomar_ru.qm"),
       u"pfRussian",
       {u"день", u"дня", u"дней", u"дней"},
       {u"час", u"часа", u"часов", u"часов"},
       {u"минута", u"минуты", u"минут", u"минут"}},
  };
  // QCoreApplication keeps a reference to argc and uses argv, so both must outlive it.
  int argc = 1;
  char name[] = "translation_tests";
  char* argv[] = {name, nullptr};
  QCoreApplication app(argc, argv);
  // One source serves both languages, so it has to look each text up when asked and not keep an
  // earlier answer.
  const auto source = qttext::MakeTranslatedTextSource();
  for (const auto& c : cases) {
    QTranslator translator;
    ASSERT_TRUE(translator.load(kEmbedded + "/" + c.File)) << c.File.toStdString();
    ASSERT_TRUE(QCoreApplication::installTranslator(&translator));
    EXPECT_EQ(source->Text(tiPluralForm), c.PluralForm);
    EXPECT_EQ(PluralFormFromName(source->Text(tiPluralForm)), c.PluralForm == u"pfRussian" ? pfRussian : pfEnglish);
    // This relies on the four ids of a unit being consecutive: for Russian, tiDay0 + 1 must give
    // "дня".
    for (int form = 0; form < 4; ++form) {
      EXPECT_EQ(source->Text(TTextId(tiDay0 + form)), c.Days[std::size_t(form)]) << form;
      EXPECT_EQ(source->Text(TTextId(tiHour0 + form)), c.Hours[std::size_t(form)]) << form;
      EXPECT_EQ(source->Text(TTextId(tiMinute0 + form)), c.Minutes[std::size_t(form)]) << form;
    }
    // The templates keep every placeholder of the default ones.
    EXPECT_EQ(source->Text(tiPlayTime), DefaultText(tiPlayTime));
    EXPECT_EQ(source->Text(tiDateTimeFallback), DefaultText(tiDateTimeFallback));
    EXPECT_NE(source->Text(tiNone), DefaultText(tiNone));
    // Qt asks earlier translators when the newest lacks a text, so a German table left installed
    // could hide a gap in the Russian one.
    QCoreApplication::removeTranslator(&translator);
  }
}

}  // namespace
