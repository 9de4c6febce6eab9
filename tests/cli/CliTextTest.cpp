// The lister shows the window's play-time and date-time texts, in the
// language and formats of its environment.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "SaveWriter.h"

namespace {

namespace fs = std::filesystem;

// Runs the built lister as a child process on a folder of four generated saves and checks what it
// prints. SetUp rebuilds the folder for each test. Run starts the program through the shell and
// leaves its wait status in status_, so a test reads status_ only after a run. Texts asks for JSON
// through Run and indexes the two texts by file name, while the table and error tests call Run
// directly and search its raw output.
class CliTexts : public testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs that run at the same time out of each other's folders. An
    // id can come round again, so leftovers are removed before the folder is filled.
    dir_ = fs::temp_directory_path() / ("pellomar-cli-texts-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "saves");
    fs::create_directories(dir_ / "data");
    savewriter::SaveContent a;
    a.Name = u"First";
    a.DateTime = 134179745660000000;  // 2026-03-14 15:09:26 UTC
    // This is 93784 seconds. The expected text stops at the minutes, so the last 4 seconds must be
    // dropped, not rounded.
    a.PlayTime = 86400 + 2 * 3600 + 3 * 60 + 4;
    // The single byte E4 is ä in windows-1252, and the table test expects it back as the two UTF-8
    // bytes C3 A4.
    a.World = "Welt\xe4";
    savewriter::WriteFile(dir_ / "saves" / "a.save", savewriter::BuildSave(a));
    savewriter::SaveContent b;
    // The numbers exercise the Russian plurals: 21 takes the form of 1 and 22 that of 2, but 11
    // takes the form of 0 although it ends in 1.
    b.PlayTime = 21 * 86400 + 22 * 3600 + 11 * 60;
    // The largest signed 64-bit value still has a date, in the year 30828. One more, as in c.save,
    // sets the top bit and is expected as invalid.
    b.DateTime = 0x7FFFFFFFFFFFFFFF;
    savewriter::WriteFile(dir_ / "saves" / "b.save", savewriter::BuildSave(b));
    savewriter::SaveContent c;
    // One second short of a minute, so all three numbers must come out as 0.
    c.PlayTime = 59;
    c.DateTime = 0x8000000000000000;
    savewriter::WriteFile(dir_ / "saves" / "c.save", savewriter::BuildSave(c));
    savewriter::WriteFile(dir_ / "saves" / "d.save", {1, 2, 3});  // fails before its time stamp
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs the lister in a clean environment plus the given assignments.
  // Its standard error goes to the file errors when one is named.
  std::string Run(const std::string& environment, const std::string& options, const fs::path& errors = {}) {
    // With env -i no language, locale or time zone of the caller reaches the lister, and the two
    // home folders keep it from the user's own translations. Paths stand in single quotes, so they
    // must not contain one. The assignments and options are left unquoted so that the shell splits
    // them into words.
    std::string command = "env -i PATH=/usr/bin:/bin HOME='" + dir_.string() + "' XDG_DATA_HOME='" +
                          (dir_ / "data").string() + "' " + environment + " '" PELLOMAR_CLI_PATH "' " + options + " '" +
                          (dir_ / "saves").string() + "'";
    // The pipe carries standard output only. Without a file, errors appear among the test's own.
    if (!errors.empty()) command += " 2>'" + errors.string() + "'";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return {};
    std::string output;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
    // This is a wait status, not the exit code: 0 means a clean exit, but exit code 2 has to be
    // taken out with WEXITSTATUS.
    status_ = ::pclose(pipe);
    return output;
  }

  // file name -> {play_time_text, date_time_text}
  std::map<std::string, std::pair<std::string, std::string>> Texts(const std::string& environment) {
    // Output that is not JSON, or a record without one of the keys, throws here or below, which
    // GoogleTest reports as a failure of the test.
    const auto list = nlohmann::json::parse(Run(environment, "--json"));
    std::map<std::string, std::pair<std::string, std::string>> texts;
    for (const auto& record : list)
      texts[record.at("file")] = {record.at("play_time_text"), record.at("date_time_text")};
    return texts;
  }

  fs::path dir_;
  int status_ = -1;
};

TEST_F(CliTexts, DefaultTextsInTheCLocale) {
  const auto texts = Texts("LC_ALL=C TZ=UTC");
  EXPECT_EQ(status_, 0);
  using P = std::pair<std::string, std::string>;
  EXPECT_EQ(texts.at("a.save"), P("1 day, 2 hours, 3 minutes", "03/14/26 15:09:26"));
  EXPECT_EQ(texts.at("b.save"), P("21 days, 22 hours, 11 minutes", "30828-09-14 02:48:05"));
  EXPECT_EQ(texts.at("c.save"), P("0 days, 0 hours, 0 minutes", "<invalid>"));
  EXPECT_EQ(texts.at("d.save"), P("0 days, 0 hours, 0 minutes", "<none>"));
}

// LC_ALL stays C, so only the words change and the dates keep the form of the C locale.
TEST_F(CliTexts, RussianWordsUnderLanguageRu) {
  const auto texts = Texts("LC_ALL=C TZ=UTC LANGUAGE=ru");
  EXPECT_EQ(status_, 0);
  using P = std::pair<std::string, std::string>;
  EXPECT_EQ(texts.at("a.save"), P("1 день, 2 часа, 3 минуты", "03/14/26 15:09:26"));
  EXPECT_EQ(texts.at("b.save"), P("21 день, 22 часа, 11 минут", "30828-09-14 02:48:05"));
  EXPECT_EQ(texts.at("c.save"), P("0 дней, 0 часов, 0 минут", "<недопустимо>"));
  EXPECT_EQ(texts.at("d.save"), P("0 дней, 0 часов, 0 минут", "<нет>"));
}

TEST_F(CliTexts, TableShowsTheSameTexts) {
  const std::string table = Run("LC_ALL=C TZ=UTC LANGUAGE=de", "");
  EXPECT_EQ(status_, 0);
  // The header as the window's list titles it in German.
  EXPECT_EQ(table.substr(0, table.find('\n')).find("Datei"), 0u) << table;
  // Only the first line is searched, so a title that turns up in a later row does not count.
  for (const char* title : {"Name", "Kapitel", "Spielzeit", "Datum/Zeit", "Welt"})
    EXPECT_NE(table.substr(0, table.find('\n')).find(title), std::string::npos) << title << "\n" << table;
  EXPECT_NE(table.find("1 Tag, 2 Stunden, 3 Minuten"), std::string::npos) << table;
  EXPECT_NE(table.find("03/14/26 15:09:26"), std::string::npos) << table;
  // This comes from d.save, the one save without a time stamp to show.
  EXPECT_NE(table.find("<keine>"), std::string::npos) << table;
  // World names in the C locale's code page, 1252.
  EXPECT_NE(table.find("Welt\xc3\xa4"), std::string::npos) << table;
}

TEST_F(CliTexts, TemplateThatDoesNotFitIsReportedWithTheTextAndItsFile) {
  // A translator's German file whose template does not fit, compiled from a
  // .ts written here: the play time, which every save needs, and the numeric
  // date, which b.save needs for its year 30828.
  const struct {
    const char* Name;
    const char* Source;
    const char* Translation;
    const char* Reason;
  } cases[] = {
      {"SPlayTime", "%0:d %1:s, %2:d %3:s, %4:d %5:s", "%6:d", "placeholder past the last argument at position 0"},
      {"SDateTimeFallback", "%0:.4d-%1:.2d-%2:.2d %3:.2d:%4:.2d:%5:.2d", "%0:s",
       "number where text is wanted at position 0"},
  };
  const fs::path folder = dir_ / "data" / "pellomar" / "translations";
  fs::create_directories(folder);
  // Both cases compile to this same path, so the second replaces the first and just one template
  // is wrong at a time.
  const fs::path qm = folder / "pellomar_de.qm";
  // The play-time source uses arguments 0 to 5, so %6 is one past the last. Argument 0 of the date
  // is a number, while %0:s asks for text.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const fs::path ts = dir_ / "pellomar_de.ts";
    {
      std::FILE* file = std::fopen(ts.c_str(), "w");
      ASSERT_NE(file, nullptr);
      // The templates go in as arguments, because fprintf would take their percent signs for
      // conversions in its format.
      std::fprintf(file,
                   "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE TS>\n<TS version=\"2.1\" language=\"de\">\n"
                   "<context><name>text</name><message><source>%s</source>"
                   "<comment>%s</comment><translation>%s</translation></message></context></TS>\n",
                   c.Source, c.Name, c.Translation);
      // Closing writes out the buffer, which must happen before the compiler reads the file.
      std::fclose(file);
    }
    const std::string compile = "'" PELLOMAR_LRELEASE_PATH "' -silent '" + ts.string() + "' -qm '" + qm.string() + "'";
    ASSERT_EQ(std::system(compile.c_str()), 0);
    for (const char* options : {"--json", ""}) {
      SCOPED_TRACE(options);
      const fs::path errors = dir_ / "errors";
      Run("LC_ALL=C TZ=UTC LANGUAGE=de", options, errors);
      // WEXITSTATUS means something only after a normal exit, so a lister killed by a signal stops
      // the test here.
      ASSERT_TRUE(WIFEXITED(status_));
      EXPECT_EQ(WEXITSTATUS(status_), 2);
      std::ifstream in(errors);
      const std::string message((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      // The whole of standard error is compared, so a second message or a repeated one fails too.
      EXPECT_EQ(message, std::string("pellomar-cli: the text ") + c.Name + " of the translation " + qm.string() +
                             " does not fit: " + c.Reason + "\n");
    }
  }
}

}  // namespace
