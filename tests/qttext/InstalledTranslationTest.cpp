// A whole program start under a chosen language, as the environment of a
// Unix desktop states it (LANGUAGE, XDG_DATA_HOME). Each case runs in a child
// process of its own, since the plural family is chosen once per process.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

#include "platform/utf8.h"
#include "qttext/QtTexts.h"
#include "text/PluralForms.h"
#include "text/TimeTexts.h"

namespace {

using namespace text;

const QString kEmbedded = QStringLiteral(":/i18n");

[[noreturn]] void Finish(bool ok, const std::string& why) {
  if (!ok) std::fprintf(stderr, "%s\n", why.c_str());
  std::fflush(stderr);
  std::_Exit(ok ? 0 : 1);
}

// Starts the application as a program does, under the given environment.
void StartApplication(const char* language, const QString& dataHome) {
  setenv("LANGUAGE", language, 1);
  setenv("LC_ALL", "C", 1);
  setenv("XDG_DATA_HOME", dataHome.toLocal8Bit().constData(), 1);
  QCoreApplication::setApplicationName(QStringLiteral("pellomar"));
  static int argc = 1;
  static char name[] = "pellomar";
  static char* argv[] = {name, nullptr};
  static QCoreApplication* app = new QCoreApplication(argc, argv);
  qttext::InstallTranslations(*app);
}

class InstalledTranslation : public testing::Test {
 protected:
  void SetUp() override {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ASSERT_TRUE(dataHome_.isValid());
  }
  QTemporaryDir dataHome_;
};

TEST_F(InstalledTranslation, RussianFollowsTheRussianRule) {
  EXPECT_EXIT(
      {
        StartApplication("ru", dataHome_.path());
        const std::u16string a = FormatPlayTime(86400 + 2 * 3600 + 5 * 60);
        const std::u16string b = FormatPlayTime(21 * 86400 + 22 * 3600 + 11 * 60);
        const std::u16string c = FormatPlayTime(5 * 86400 + 3 * 3600 + 21 * 60);
        Finish(GetPluralForm() == pfRussian && a == u"1 день, 2 часа, 5 минут" && b == u"21 день, 22 часа, 11 минут" &&
                   c == u"5 дней, 3 часа, 21 минута" && FormatFileTime({}) == u"<нет>",
               platform::ToUtf8(a) + " | " + platform::ToUtf8(b) + " | " + platform::ToUtf8(c));
      },
      testing::ExitedWithCode(0), "");
}

TEST_F(InstalledTranslation, GermanUsesTheEnglishRuleWithGermanWords) {
  EXPECT_EXIT(
      {
        StartApplication("de_DE:ru", dataHome_.path());
        const std::u16string a = FormatPlayTime(86400 + 3600 + 60);
        const std::u16string b = FormatPlayTime(21 * 86400 + 2 * 3600);
        Finish(
            GetPluralForm() == pfEnglish && a == u"1 Tag, 1 Stunde, 1 Minute" && b == u"21 Tage, 2 Stunden, 0 Minuten",
            platform::ToUtf8(a) + " | " + platform::ToUtf8(b));
      },
      testing::ExitedWithCode(0), "");
}

TEST_F(InstalledTranslation, EnglishKeepsTheDefaults) {
  EXPECT_EXIT(
      {
        StartApplication("en_GB:ru", dataHome_.path());
        const std::u16string a = FormatPlayTime(21 * 86400 + 2 * 3600 + 60);
        Finish(GetPluralForm() == pfEnglish && a == u"21 days, 2 hours, 1 minute", platform::ToUtf8(a));
      },
      testing::ExitedWithCode(0), "");
}

TEST_F(InstalledTranslation, QtsOwnDialogsFollowTheLanguage) {
  // The folder dialog's buttons and labels come from Qt's own translations
  // (Debian's qt6-translations-l10n), not from ours.
  EXPECT_EXIT(
      {
        StartApplication("ru", dataHome_.path());
        const QString cancel = QCoreApplication::translate("QPlatformTheme", "Cancel");
        const QString folder = QCoreApplication::translate("QFileDialog", "Directory:");
        Finish(cancel == QStringLiteral("Отмена") && folder != QStringLiteral("Directory:"),
               (cancel + " | " + folder).toStdString());
      },
      testing::ExitedWithCode(0), "");
}

TEST_F(InstalledTranslation, UserFolderTakesPrecedenceAndDamagedFilesArePassedOver) {
  // The translator's "Russian" file here is really the German one, which
  // shows which of the two was loaded.
  const QString folder = dataHome_.filePath(QStringLiteral("pellomar/translations"));
  ASSERT_TRUE(QDir().mkpath(folder));
  ASSERT_TRUE(QFile::copy(kEmbedded + "/pellomar_de.qm", folder + "/pellomar_ru.qm"));
  {
    QFile damaged(folder + "/pellomar_ru_RU.qm");
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("not a translation");
  }
  EXPECT_EXIT(
      {
        StartApplication("ru_RU", dataHome_.path());
        const std::u16string a = FormatPlayTime(86400);
        Finish(a == u"1 Tag, 0 Stunden, 0 Minuten", platform::ToUtf8(a));
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
