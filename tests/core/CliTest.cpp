// pellomar-cli, run as a user runs it, on folders of generated saves.
#include <gtest/gtest.h>
#include <zlib.h>

#include <nlohmann/json.hpp>
#include <set>

#include "../support/RunProgram.h"
#include "../support/TempDir.h"
#include "SaveWriter.h"

namespace {

// Writes save files into a temporary folder, runs the command-line program on it as a separate
// process, and checks its exit status, standard output and standard error. Each test has its own
// folder, so the tests share nothing but this environment, which Cli() hands to each run so that
// the locale and time zone of the machine do not decide the output. JSON output is parsed and its
// records are looked up by file name; the table is cut into lines and checked by column.
const std::vector<std::string> kFixedLocale = {"LC_ALL=C", "TZ=UTC", "LANGUAGE=", "LANG=C"};

ProgramResult Cli(const std::vector<std::string>& args, const std::string& cwd = {}) {
  return RunProgram(PELLOMAR_CLI_PATH, args, kFixedLocale, cwd);
}

// The result points into list, so list must outlive it. A file without a record gives null, which
// callers check before they dereference.
const nlohmann::json* Entry(const nlohmann::json& list, const std::string& file) {
  for (const auto& e : list)
    if (e.at("file") == file) return &e;
  return nullptr;
}

TEST(Cli, JsonListsEveryRecordWithExactlyItsKeys) {
  TempDir dir;
  savewriter::SaveContent good = savewriter::SampleSave(2, 5, -3);
  good.Name = u"Bad \xDC00 half";  // a lone surrogate in the file
  good.World = "Caf\xE9";          // Windows-1252 e acute
  good.DateTime = 0x7FFFFFFFFFFFFFFFull;  // exact above 2^53
  good.PlayTime = 93784;
  savewriter::WriteFile(dir.Path() / "good.save", savewriter::BuildSave(good));
  // Ten bytes of value 1 are no readable save, yet the file must still get a record.
  savewriter::WriteFile(dir.Path() / "short.save", savewriter::Bytes(10, 1));

  const ProgramResult run = Cli({"--json", dir.Path().string()});
  ASSERT_EQ(run.Status, 0) << run.Err;
  const auto list = nlohmann::json::parse(run.Out);
  ASSERT_TRUE(list.is_array());
  ASSERT_EQ(list.size(), 2u);

  const auto* entry = Entry(list, "good.save");
  ASSERT_NE(entry, nullptr);
  std::set<std::string> keys;
  for (const auto& item : entry->items()) keys.insert(item.key());
  // Comparing whole sets makes an added key fail as surely as a missing one.
  EXPECT_EQ(keys, (std::set<std::string>{"file", "name", "chapter", "play_time", "play_time_text", "date_time",
                                         "date_time_text", "world", "screenshot"}));
  EXPECT_EQ(entry->at("name"), "Bad \xEF\xBF\xBD half");
  EXPECT_EQ(entry->at("chapter"), 3);
  EXPECT_EQ(entry->at("play_time"), 93784);
  // This is 2^63 - 1; passing through a double would round it to 2^63.
  EXPECT_EQ(entry->at("date_time").get<std::uint64_t>(), 0x7FFFFFFFFFFFFFFFull);
  EXPECT_EQ(entry->at("world"), "Caf\xC3\xA9");
  const auto& shot = entry->at("screenshot");
  EXPECT_EQ(shot.at("width"), 5);
  EXPECT_EQ(shot.at("height"), -3);
  EXPECT_EQ(shot.at("pixels_crc32").get<std::uint32_t>(),
            crc32_z(0, good.Shot->Pixels.data(), good.Shot->Pixels.size()));

  const auto* damaged = Entry(list, "short.save");
  ASSERT_NE(damaged, nullptr);
  EXPECT_EQ(damaged->at("name"), "");
  EXPECT_EQ(damaged->at("chapter"), 0);
  EXPECT_EQ(damaged->at("date_time"), 0);
  // The key stays present with a null value; at() would throw if it were left out.
  EXPECT_TRUE(damaged->at("screenshot").is_null());
}

TEST(Cli, EmptyFolderGivesAnEmptyArrayAndTheCurrentDirectoryIsTheDefault) {
  TempDir dir;
  // Parsing empty output would throw, so a folder without saves must still print an array.
  EXPECT_EQ(nlohmann::json::parse(Cli({"--json", dir.Path().string()}).Out), nlohmann::json::array());
  savewriter::WriteFile(dir.Path() / "here.save", savewriter::BuildSave(savewriter::SampleSave(0, 2, 2)));
  const ProgramResult run = Cli({"--json"}, dir.Path().string());
  ASSERT_EQ(run.Status, 0) << run.Err;
  ASSERT_EQ(nlohmann::json::parse(run.Out).size(), 1u);
}

TEST(Cli, TableHasAHeaderAndAlignedColumns) {
  TempDir dir;
  savewriter::WriteFile(dir.Path() / "a.save", savewriter::BuildSave(savewriter::SampleSave(0, 2, 2)));
  savewriter::WriteFile(dir.Path() / "a-much-longer-name.save", savewriter::Bytes(3, 0));
  const ProgramResult run = Cli({dir.Path().string()});
  ASSERT_EQ(run.Status, 0) << run.Err;
  std::vector<std::string> lines;
  std::size_t start = 0;
  // Only text ended by a newline counts as a line: "a\nb\n" gives "a" and "b", while an unfinished
  // last line is dropped.
  for (std::size_t end; (end = run.Out.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(run.Out.substr(start, end - start));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].rfind("File", 0), 0u);
  // Every column starts at the same place on every line.
  const std::size_t nameColumn = lines[0].find("Name");
  ASSERT_NE(nameColumn, std::string::npos);
  // The longest file name has 23 characters, so Name must start at offset 24 or later, which
  // leaves a gap between the columns.
  EXPECT_GT(nameColumn, std::string("a-much-longer-name.save").size());
  // The row is picked by its file name, so the test does not depend on the order of the rows.
  const std::string& good = lines[1].rfind("a.save ", 0) == 0 ? lines[1] : lines[2];
  EXPECT_EQ(good.substr(nameColumn, 7), "Harbour");
}

TEST(Cli, BadArgumentsAreRefusedWithAMessage) {
  TempDir dir;
  savewriter::WriteFile(dir.Path() / "file", {});
  struct {
    std::vector<std::string> Args;
    int Status;
    // A fragment that standard error must contain, not the whole text.
    std::string Err;
  } cases[] = {
      {{(dir.Path() / "missing").string()}, 2, "pellomar-cli: not a folder: " + (dir.Path() / "missing").string() + "\n"},
      {{(dir.Path() / "file").string()}, 2, "pellomar-cli: not a folder: " + (dir.Path() / "file").string() + "\n"},
      {{"--frobnicate"}, 2, "pellomar-cli: unknown option: --frobnicate"},
      {{dir.Path().string(), dir.Path().string()}, 2, "more than one folder"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Args[0]);
    const ProgramResult run = Cli(c.Args);
    EXPECT_EQ(run.Status, c.Status);
    EXPECT_NE(run.Err.find(c.Err), std::string::npos) << run.Err;
    EXPECT_TRUE(run.Out.empty());
  }
  const ProgramResult version = Cli({"--version"});
  EXPECT_EQ(version.Status, 0);
  // Must change together with the version the program prints.
  EXPECT_NE(version.Out.find("0.0.0.4"), std::string::npos);
  const ProgramResult help = Cli({"--help"});
  EXPECT_EQ(help.Status, 0);
  EXPECT_NE(help.Out.find("--json"), std::string::npos);
}

}  // namespace
