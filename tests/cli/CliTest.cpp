// pellomar-cli, run as a user runs it, on folders of generated saves.
#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "../support/RunProgram.h"
#include "../support/TempDir.h"
#include "SaveWriter.h"

namespace {

const std::vector<std::string> kFixedLocale = {"LC_ALL=C", "TZ=UTC", "LANGUAGE=", "LANG=C"};

// Runs the lister with home as $HOME and none of the variables that would
// point the save-folder search elsewhere, so that the user's own game never
// counts.
ProgramResult CliIn(const std::filesystem::path& home, const std::vector<std::string>& args,
                    const std::string& cwd = {}) {
  std::vector<std::string> env = kFixedLocale;
  env.insert(env.end(), {"HOME=" + home.string(), "WINEPREFIX=", "XDG_CONFIG_HOME="});
  return RunProgram(PELLOMAR_CLI_PATH, args, env, cwd);
}

ProgramResult Cli(const std::vector<std::string>& args, const std::string& cwd = {}) {
  return RunProgram(PELLOMAR_CLI_PATH, args, kFixedLocale, cwd);
}

// Where the game keeps its saves in a Proton prefix of the default Steam
// library, below a home folder.
const char* const kProtonSaves =
    ".local/share/Steam/steamapps/compatdata/2301/pfx/drive_c/users/steamuser/Saved Games/Vorda/SaveGames";

std::vector<std::string> FilesOf(const std::string& jsonText) {
  std::vector<std::string> files;
  for (const auto& entry : nlohmann::json::parse(jsonText)) files.push_back(entry.at("file"));
  return files;
}

const nlohmann::json* Entry(const nlohmann::json& list, const std::string& file) {
  for (const auto& e : list)
    if (e.at("file") == file) return &e;
  return nullptr;
}

TEST(Cli, JsonListsEveryRecordWithExactlyItsKeys) {
  TempDir dir;
  savewriter::SaveContent good = savewriter::SampleSave(2, 5, -3);
  good.Name = u"Bad \xDC00 half";         // a lone surrogate in the file
  good.World = "Caf\xE9";                 // Windows-1252 e acute
  good.DateTime = 0x7FFFFFFFFFFFFFFFull;  // exact above 2^53
  good.PlayTime = 93784;
  savewriter::WriteFile(dir.Path() / "good.save", savewriter::BuildSave(good));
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
  EXPECT_EQ(keys, (std::set<std::string>{"file", "name", "chapter", "play_time", "play_time_text", "date_time",
                                         "date_time_text", "world", "screenshot"}));
  EXPECT_EQ(entry->at("name"), "Bad \xEF\xBF\xBD half");
  EXPECT_EQ(entry->at("chapter"), 3);
  EXPECT_EQ(entry->at("play_time"), 93784);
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
  EXPECT_TRUE(damaged->at("screenshot").is_null());
}

TEST(Cli, EmptyFolderGivesAnEmptyArrayAndTheCurrentDirectoryIsTheDefault) {
  TempDir dir, home;
  EXPECT_EQ(nlohmann::json::parse(Cli({"--json", dir.Path().string()}).Out), nlohmann::json::array());
  savewriter::WriteFile(dir.Path() / "here.save", savewriter::BuildSave(savewriter::SampleSave(0, 2, 2)));
  const ProgramResult run = CliIn(home.Path(), {"--json"}, dir.Path().string());
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(FilesOf(run.Out), std::vector<std::string>{"here.save"});
}

TEST(Cli, WithoutFolderListsTheGameSavesOfAProtonPrefix) {
  TempDir home, current;
  const std::filesystem::path saves = home.Path() / kProtonSaves;
  std::filesystem::create_directories(saves);
  savewriter::WriteFile(saves / "proton.save", savewriter::BuildSave(savewriter::SampleSave(0, 2, 2)));
  savewriter::WriteFile(current.Path() / "here.save", savewriter::BuildSave(savewriter::SampleSave(1, 2, 2)));

  const ProgramResult run = CliIn(home.Path(), {"--json"}, current.Path().string());
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(FilesOf(run.Out), std::vector<std::string>{"proton.save"});
  // A folder given still wins.
  const ProgramResult given = CliIn(home.Path(), {"--json", current.Path().string()});
  EXPECT_EQ(FilesOf(given.Out), std::vector<std::string>{"here.save"});

  // The folder found, for scripts; none found is status 1 with nothing on
  // standard output.
  const ProgramResult found = CliIn(home.Path(), {"--default-folder"});
  EXPECT_EQ(found.Status, 0) << found.Err;
  EXPECT_EQ(found.Out, saves.string() + "\n");
  const ProgramResult none = CliIn(current.Path(), {"--default-folder"});
  EXPECT_EQ(none.Status, 1);
  EXPECT_EQ(none.Out, "");
  EXPECT_NE(none.Err.find("no save folder"), std::string::npos) << none.Err;
}

TEST(Cli, ListsInTheWindowsOrder) {
  // Three saves whose columns put them in different orders. The time stamps
  // are minutes apart, two of them with low halves 2^31 + 2^28 apart, the
  // third just past the next high half.
  TempDir dir;
  const std::uint64_t high = std::uint64_t{31241156} << 32;
  const struct {
    const char* File;
    const char16_t* Name;
    std::uint32_t Chapter;
    std::uint64_t PlayTime, DateTime;
    const char* World;
  } saves[] = {
      {"a.save", u"charlie", 10, 3600, high | 0x10000000u, "Vorda"},
      {"B.save", u"Alpha", 2, 3 * 86400, (high + (std::uint64_t{1} << 32)) | 0x10u, "ombria"},
      {"c.save", u"delta", 9, 59, high | 0xA0000000u, "Kest"},
  };
  for (const auto& save : saves) {
    savewriter::SaveContent content = savewriter::SampleSave(0, 2, 2);
    content.Name = save.Name;
    content.Chapter = save.Chapter;
    content.PlayTime = save.PlayTime;
    content.DateTime = save.DateTime;
    content.World = save.World;
    savewriter::WriteFile(dir.Path() / save.File, savewriter::BuildSave(content));
  }
  const struct {
    std::vector<std::string> Options;
    std::vector<std::string> Files;
  } cases[] = {
      {{}, {"a.save", "B.save", "c.save"}},  // file names ignoring case, as after a load
      {{"--descending"}, {"c.save", "B.save", "a.save"}},
      {{"--sort", "File"}, {"a.save", "B.save", "c.save"}},
      {{"--sort", "name"}, {"B.save", "a.save", "c.save"}},
      {{"--sort", "CHAPTER"}, {"B.save", "c.save", "a.save"}},  // 2, 9, 10
      {{"--sort", "Chapter", "--descending"}, {"a.save", "c.save", "B.save"}},
      {{"--sort", "PlayTime"}, {"c.save", "a.save", "B.save"}},
      {{"--sort", "DateTime"}, {"a.save", "c.save", "B.save"}},
      {{"--descending", "--sort=datetime"}, {"B.save", "c.save", "a.save"}},
      {{"--sort", "World"}, {"c.save", "B.save", "a.save"}},
  };
  for (const auto& c : cases) {
    std::string trace;
    for (const auto& option : c.Options) trace += option + " ";
    SCOPED_TRACE(trace);
    std::vector<std::string> args = c.Options;
    args.insert(args.end(), {"--json", dir.Path().string()});
    const ProgramResult run = Cli(args);
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(FilesOf(run.Out), c.Files);
  }
  // The table lists in the same order.
  const ProgramResult table = Cli({"--sort", "chapter", dir.Path().string()});
  ASSERT_EQ(table.Status, 0) << table.Err;
  const std::size_t b = table.Out.find("\nB.save"), c = table.Out.find("\nc.save"), a = table.Out.find("\na.save");
  ASSERT_NE(a, std::string::npos);
  EXPECT_LT(b, c);
  EXPECT_LT(c, a);
}

TEST(Cli, TableHasAHeaderAndAlignedColumns) {
  TempDir dir;
  savewriter::WriteFile(dir.Path() / "a.save", savewriter::BuildSave(savewriter::SampleSave(0, 2, 2)));
  savewriter::WriteFile(dir.Path() / "a-much-longer-name.save", savewriter::Bytes(3, 0));
  const ProgramResult run = Cli({dir.Path().string()});
  ASSERT_EQ(run.Status, 0) << run.Err;
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = run.Out.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(run.Out.substr(start, end - start));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].rfind("File", 0), 0u);
  // Every column starts at the same place on every line.
  const std::size_t nameColumn = lines[0].find("Name");
  ASSERT_NE(nameColumn, std::string::npos);
  EXPECT_GT(nameColumn, std::string("a-much-longer-name.save").size());
  const std::string& good = lines[1].rfind("a.save ", 0) == 0 ? lines[1] : lines[2];
  EXPECT_EQ(good.substr(nameColumn, 7), "Harbour");
}

TEST(Cli, BadArgumentsAreRefusedWithAMessage) {
  TempDir dir;
  savewriter::WriteFile(dir.Path() / "file", {});
  struct {
    std::vector<std::string> Args;
    int Status;
    std::string Err;
  } cases[] = {
      {{(dir.Path() / "missing").string()},
       2,
       "pellomar-cli: not a folder: " + (dir.Path() / "missing").string() + "\n"},
      {{(dir.Path() / "file").string()}, 2, "pellomar-cli: not a folder: " + (dir.Path() / "file").string() + "\n"},
      {{"--frobnicate"}, 2, "pellomar-cli: unknown option: --frobnicate"},
      {{dir.Path().string(), dir.Path().string()}, 2, "more than one folder"},
      {{"--sort", "Size", dir.Path().string()}, 2, "pellomar-cli: unknown column: Size"},
      {{"--sort=", dir.Path().string()}, 2, "pellomar-cli: unknown column: "},
      {{"--sort"}, 2, "pellomar-cli: --sort needs a column"},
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
  EXPECT_NE(version.Out.find("0.0.0.4"), std::string::npos);
  const ProgramResult help = Cli({"--help"});
  EXPECT_EQ(help.Status, 0);
  for (const char* option : {"--json", "--sort COLUMN", "--descending", "--default-folder", "PlayTime"})
    EXPECT_NE(help.Out.find(option), std::string::npos) << option;
}

}  // namespace
