// pellomar-cli, run as a user runs it, on folders of generated saves.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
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
                                         "date_time_text", "world", "screenshot", "complete"}));
  EXPECT_EQ(entry->at("complete"), true);
  EXPECT_EQ(entry->at("name"), "Bad \xEF\xBF\xBD half");
  EXPECT_EQ(entry->at("chapter"), 3);
  EXPECT_EQ(entry->at("play_time"), 93784);
  EXPECT_EQ(entry->at("date_time").get<std::uint64_t>(), 0x7FFFFFFFFFFFFFFFull);
  EXPECT_EQ(entry->at("world"), "Caf\xC3\xA9");
  const auto& screenshot = entry->at("screenshot");
  EXPECT_EQ(screenshot.at("width"), 5);
  EXPECT_EQ(screenshot.at("height"), -3);
  EXPECT_EQ(screenshot.at("pixels_crc32").get<std::uint32_t>(),
            crc32_z(0, good.Screenshot->Pixels.data(), good.Screenshot->Pixels.size()));

  const auto* damaged = Entry(list, "short.save");
  ASSERT_NE(damaged, nullptr);
  EXPECT_EQ(damaged->at("name"), "");
  EXPECT_EQ(damaged->at("chapter"), 0);
  EXPECT_EQ(damaged->at("date_time"), 0);
  EXPECT_TRUE(damaged->at("screenshot").is_null());
  EXPECT_EQ(damaged->at("complete"), false);
}

TEST(Cli, EveryNumberOfJobsListsTheSameRecords) {
  // Intact saves and saves cut at every stage, some with large screenshots,
  // so that readings finish out of order.
  TempDir dir;
  for (std::uint32_t i = 0; i < 60; ++i) {
    const std::int32_t side = i % 9 == 0 ? 400 : std::int32_t(4 + i % 13);
    savewriter::Bytes file = savewriter::BuildSave(savewriter::SampleSave(i, side, side / 2 + 1));
    if (i % 3 == 1) file.resize(28 + (file.size() - 28) * (i % 10) / 10);
    savewriter::WriteFile(dir.Path() / ("j" + std::to_string(i) + ".save"), file);
  }
  const ProgramResult one = Cli({"--json", "--jobs", "1", dir.Path().string()});
  ASSERT_EQ(one.Status, 0) << one.Err;
  const auto list = nlohmann::json::parse(one.Out);
  ASSERT_EQ(list.size(), 60u);
  int complete = 0;
  for (const auto& e : list) complete += e.at("complete").get<bool>();
  EXPECT_EQ(complete, 40);
  for (const char* jobs : {"--jobs=2", "--jobs=7", "--jobs=64"}) {
    const ProgramResult run = Cli({"--json", jobs, dir.Path().string()});
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Out, one.Out) << jobs;
  }
  const ProgramResult table = Cli({"--jobs", "1", dir.Path().string()});
  EXPECT_EQ(Cli({dir.Path().string()}).Out, table.Out);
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
      {"B.save", u"Alpha", 2, 3ull * 86400, (high + (std::uint64_t{1} << 32)) | 0x10u, "ombria"},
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

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  return lines;
}

// The line of the table that starts with the given file column.
const std::string* LineOf(const std::vector<std::string>& lines, const std::string& file) {
  for (const auto& line : lines)
    if (line.rfind(file + " ", 0) == 0) return &line;
  return nullptr;
}

// Terminal columns up to byte offset end of a UTF-8 line whose letters are
// ASCII, symbols of one column and CJK ideographs of two.
std::size_t ColumnAt(const std::string& line, std::size_t end) {
  std::size_t columns = 0;
  for (std::size_t i = 0; i < end; ++i) {
    const auto byte = static_cast<unsigned char>(line[i]);
    if ((byte & 0xC0) == 0x80) continue;
    columns += (byte == 0xE4 || byte == 0xE5 || byte == 0xE6 || byte == 0xE7 || byte == 0xE8 || byte == 0xE9) ? 2 : 1;
  }
  return columns;
}

// An incomplete save is marked after its file name in the table, on every
// way a row is made (on the workers, alone, with texts too long to be made
// there, the one save FILE), and the JSON says "complete" as before.
TEST(Cli, TableMarksAnIncompleteSaveAfterItsName) {
  TempDir dir;
  savewriter::WriteFile(dir.Path() / "whole.save", savewriter::BuildSave(savewriter::SampleSave(0, 2, 2)));
  savewriter::Bytes cut = savewriter::BuildSave(savewriter::SampleSave(1, 2, 2));
  cut.resize(cut.size() - 20);
  savewriter::WriteFile(dir.Path() / "cut.save", cut);
  savewriter::SaveContent longTexts = savewriter::SampleSave(2, 2, 2);
  longTexts.Name = std::u16string(5000, u'n');
  savewriter::Bytes longCut = savewriter::BuildSave(longTexts);
  longCut.resize(longCut.size() - 20);
  savewriter::WriteFile(dir.Path() / "long.save", longCut);
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{dir.Path().string()}, std::vector<std::string>{"--jobs", "1", dir.Path().string()},
        std::vector<std::string>{"--sort", "Name", dir.Path().string()}}) {
    const ProgramResult run = Cli(args);
    ASSERT_EQ(run.Status, 0) << run.Err;
    const std::vector<std::string> lines = LinesOf(run.Out);
    ASSERT_EQ(lines.size(), 4u) << run.Out;
    EXPECT_NE(LineOf(lines, "cut.save *"), nullptr) << run.Out;
    EXPECT_NE(LineOf(lines, "long.save *"), nullptr) << run.Out;
    EXPECT_NE(LineOf(lines, "whole.save"), nullptr) << run.Out;
    EXPECT_EQ(LineOf(lines, "whole.save *"), nullptr) << run.Out;
    // The mark widens the column: every name starts under the title.
    const std::size_t nameColumn = lines[0].find("Name");
    ASSERT_NE(nameColumn, std::string::npos);
    for (std::size_t i = 1; i < lines.size(); ++i) {
      EXPECT_EQ(lines[i][nameColumn - 1], ' ') << lines[i];
      EXPECT_NE(lines[i][nameColumn], ' ') << lines[i];
    }
  }
  const ProgramResult one = Cli({(dir.Path() / "cut.save").string()});
  ASSERT_EQ(one.Status, 0) << one.Err;
  EXPECT_NE(LineOf(LinesOf(one.Out), "cut.save *"), nullptr) << one.Out;
  const nlohmann::json list = nlohmann::json::parse(Cli({"--json", dir.Path().string()}).Out);
  EXPECT_EQ(Entry(list, "cut.save")->at("complete"), false);
  EXPECT_EQ(Entry(list, "cut.save")->at("file"), "cut.save");
  EXPECT_EQ(Entry(list, "whole.save")->at("complete"), true);
}

TEST(Cli, TableShowsControlCharactersAsVisibleStandInsAndJsonKeepsThem) {
  // Texts from a save, or a file name, that would act on a terminal: set its
  // title, clear the screen, colour it, start a new line that looks like a
  // row of its own.
  const struct {
    std::string File;
    std::u16string Name;
    std::string World;  // bytes in the code page; the C locale's is 1252
    std::string JsonName, JsonWorld;
    std::string ShownFile, ShownName, ShownWorld;  // as the table shows them
  } cases[] = {
      {"title.save", u"Hi\x1b]0;pwned\a\x1b[2J\nfake row", "Vorda", "Hi\x1b]0;pwned\a\x1b[2J\nfake row", "Vorda",
       "title.save", "Hi\u241b]0;pwned\u2407\u241b[2J\u240afake row", "Vorda"},
      {"c1.save", u"\u009b31mred\u0085next\u2028line\u2029end", "\x7f\x01", "\u009b31mred\u0085next\u2028line\u2029end",
       "\x7f\x01", "c1.save", "\ufffd31mred\ufffdnext\ufffdline\ufffdend", "\u2421\u2401"},
      {"world.save", u"tab\there", "\x1b[2J\r\x8d", "tab\there", "\x1b[2J\r\u008d", "world.save", "tab\u2409here",
       "\u241b[2J\u240d\ufffd"},
      {"nul.save", std::u16string(u"a\0b", 3), "\x1b]52;c;AAAA\x07", std::string("a\0b", 3), "\x1b]52;c;AAAA\x07",
       "nul.save", "a\u2400b", "\u241b]52;c;AAAA\u2407"},
      {"evil\x1b[31m\nrow.save", u"plain", "plain", "plain", "plain", "evil\u241b[31m\u240arow.save", "plain", "plain"},
  };
  TempDir dir;
  for (const auto& c : cases) {
    savewriter::SaveContent save = savewriter::SampleSave(0, 2, 2);
    save.Name = c.Name;
    save.World = c.World;
    savewriter::WriteFile(dir.Path() / c.File, savewriter::BuildSave(save));
  }

  const ProgramResult table = Cli({dir.Path().string()});
  ASSERT_EQ(table.Status, 0) << table.Err;
  // Nothing reaches the terminal as a control: no C0 control but the line
  // ends, no DEL, no C1 control (UTF-8 C2 80 to C2 9F), no line or paragraph
  // separator (E2 80 A8, E2 80 A9).
  for (std::size_t i = 0; i < table.Out.size(); ++i) {
    const auto byte = static_cast<unsigned char>(table.Out[i]);
    EXPECT_TRUE(byte >= 0x20 || byte == '\n') << "control " << int(byte) << " at " << i;
    EXPECT_NE(byte, 0x7F) << "at " << i;
    if (byte == 0xC2 && i + 1 < table.Out.size()) {
      const auto next = static_cast<unsigned char>(table.Out[i + 1]);
      EXPECT_FALSE(next >= 0x80 && next <= 0x9F) << "C1 control at " << i;
    }
    EXPECT_NE(table.Out.compare(i, 3, "\u2028"), 0) << "at " << i;
    EXPECT_NE(table.Out.compare(i, 3, "\u2029"), 0) << "at " << i;
  }
  const std::vector<std::string> lines = LinesOf(table.Out);
  EXPECT_EQ(lines.size(), std::size(cases) + 1) << table.Out;
  const std::size_t nameColumn = lines.at(0).find("Name");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ShownFile);
    const std::string* line = LineOf(lines, c.ShownFile);
    ASSERT_NE(line, nullptr) << table.Out;
    const std::size_t name = line->find(c.ShownName);
    ASSERT_NE(name, std::string::npos) << *line;
    EXPECT_EQ(ColumnAt(*line, name), nameColumn) << *line;
    EXPECT_NE(line->find(c.ShownWorld), std::string::npos) << *line;
  }

  // JSON escapes what it must and keeps every text exact.
  const ProgramResult json = Cli({"--json", dir.Path().string()});
  ASSERT_EQ(json.Status, 0) << json.Err;
  const auto list = nlohmann::json::parse(json.Out);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.File);
    const auto* entry = Entry(list, c.File);
    ASSERT_NE(entry, nullptr) << json.Out;
    EXPECT_EQ(entry->at("name"), c.JsonName);
    EXPECT_EQ(entry->at("world"), c.JsonWorld);
  }
}

TEST(Cli, JsonIsLaidOutExactlyAsTheJsonLibraryLaysItsOwnParseOut) {
  // The listing is written field by field; whatever its texts hold, it must
  // be the very text nlohmann's dump(2) makes of it: valid JSON, every
  // escape in the same form, the same indentation and line breaks.
  std::u16string controls;
  for (char16_t c = 0; c < 0x20; ++c) controls += c;
  const struct {
    std::string File;
    std::u16string Name;
    std::string World;  // bytes in the code page; the C locale's is 1252
    bool Screenshot;
    bool Cut;  // read incompletely
  } cases[] = {
      {"quotes.save", u"say \"hi\" \\ back\\slash /", "\"\\", true, false},
      {"controls.save", controls + u"\u007f", "\x01\x1f\x7f", true, false},
      {"letters.save", u"Тёмный лес \u00e9\u4e2d\U0001F600", "caf\xe9 \x80\x9f", true, false},
      {"empty.save", u"", "", false, false},
      {"cut.save", u"cut short", "Kest", true, true},
  };
  TempDir dir;
  for (const auto& c : cases) {
    savewriter::SaveContent save = savewriter::SampleSave(3, 5, 4);
    save.Name = c.Name;
    save.World = c.World;
    save.PlayTime = 0xFFFFFFFFFFFFull;
    save.Chapter = 0xFFFFFFFFu;
    if (!c.Screenshot) save.Screenshot->Width = 0;
    savewriter::Bytes file = savewriter::BuildSave(save);
    if (c.Cut) file.resize(file.size() / 2);
    savewriter::WriteFile(dir.Path() / c.File, file);
  }
  const ProgramResult run = Cli({"--json", dir.Path().string()});
  ASSERT_EQ(run.Status, 0) << run.Err;
  const auto list = nlohmann::ordered_json::parse(run.Out);
  ASSERT_EQ(list.size(), std::size(cases));
  EXPECT_EQ(run.Out, list.dump(2) + "\n");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.File);
    const nlohmann::ordered_json* entry = nullptr;
    for (const auto& e : list)
      if (e.at("file") == c.File) entry = &e;
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->at("screenshot").is_null(), !c.Screenshot || c.Cut);
    EXPECT_EQ(entry->at("complete"), !c.Cut);
  }

  // No record and a single one are laid out as the library lays them too.
  TempDir none;
  const ProgramResult empty = Cli({"--json", none.Path().string()});
  ASSERT_EQ(empty.Status, 0) << empty.Err;
  EXPECT_EQ(empty.Out, "[]\n");
  savewriter::WriteFile(none.Path() / "one.save", savewriter::BuildSave(savewriter::SampleSave(1, 3, 2)));
  const ProgramResult one = Cli({"--json", none.Path().string()});
  ASSERT_EQ(one.Status, 0) << one.Err;
  EXPECT_EQ(one.Out, nlohmann::ordered_json::parse(one.Out).dump(2) + "\n");
  EXPECT_EQ(nlohmann::json::parse(one.Out).size(), 1u);
}

TEST(Cli, TableCutsAWideCellWhileJsonKeepsTheWholeText) {
  // One save with the longest name and world the format holds, among
  // ordinary ones: the table's other rows keep their width.
  TempDir dir;
  savewriter::SaveContent huge = savewriter::SampleSave(0, 2, 2);
  huge.Name = std::u16string(32767, u'n');
  huge.World = std::string(65535, 'w');
  savewriter::WriteFile(dir.Path() / "huge.save", savewriter::BuildSave(huge, 9));
  savewriter::SaveContent wide = savewriter::SampleSave(1, 2, 2);
  wide.Name = std::u16string(30, u'\u6f22');  // 60 columns of CJK ideographs
  savewriter::WriteFile(dir.Path() / "wide.save", savewriter::BuildSave(wide));
  for (int i = 0; i < 20; ++i)
    savewriter::WriteFile(dir.Path() / ("ordinary-" + std::to_string(i) + ".save"),
                          savewriter::BuildSave(savewriter::SampleSave(std::uint32_t(i), 2, 2)));
  const std::string longFile(200, 'f');
  savewriter::WriteFile(dir.Path() / (longFile + ".save"), savewriter::Bytes(3, 0));

  const ProgramResult table = Cli({dir.Path().string()});
  ASSERT_EQ(table.Status, 0) << table.Err;
  const std::vector<std::string> lines = LinesOf(table.Out);
  ASSERT_EQ(lines.size(), 24u);
  // Six cells of at most 48 columns and their gaps.
  for (const auto& line : lines) EXPECT_LE(ColumnAt(line, line.size()), 6 * 48 + 5 * 2) << line;

  const std::string* hugeLine = LineOf(lines, "huge.save");
  ASSERT_NE(hugeLine, nullptr);
  const std::size_t nameColumn = lines[0].find("Name");
  EXPECT_EQ(hugeLine->substr(nameColumn, 47 + 3 + 2), std::string(47, 'n') + "\u2026  ");
  EXPECT_NE(hugeLine->find(std::string(47, 'w') + "\u2026"), std::string::npos);
  EXPECT_EQ(hugeLine->find(std::string(48, 'w')), std::string::npos);
  EXPECT_EQ(hugeLine->find(std::string(48, 'n')), std::string::npos);
  // The file column cut the same way, and an ideograph that would straddle
  // the limit left out whole; the next column still lines up.
  const std::size_t chapterColumn = lines[0].find("Chapter");
  EXPECT_NE(LineOf(lines, std::string(47, 'f') + "\u2026"), nullptr) << table.Out;
  const std::string* wideLine = LineOf(lines, "wide.save");
  ASSERT_NE(wideLine, nullptr);
  std::string cutIdeographs;
  for (int i = 0; i < 23; ++i) cutIdeographs += "\u6f22";
  const std::size_t cut = wideLine->find(cutIdeographs + "\u2026 ");
  ASSERT_NE(cut, std::string::npos) << *wideLine;
  EXPECT_EQ(ColumnAt(*wideLine, cut), nameColumn);
  EXPECT_EQ(wideLine->find(cutIdeographs + "\u6f22"), std::string::npos) << *wideLine;
  EXPECT_EQ(ColumnAt(*wideLine, wideLine->find("2", cut)), chapterColumn) << *wideLine;

  // The longest texts alone make a column as wide as a cell can be.
  TempDir few;
  savewriter::WriteFile(few.Path() / "huge.save", savewriter::BuildSave(huge, 9));
  for (int i = 0; i < 2; ++i)
    savewriter::WriteFile(few.Path() / ("ordinary-" + std::to_string(i) + ".save"),
                          savewriter::BuildSave(savewriter::SampleSave(std::uint32_t(i), 2, 2)));
  const ProgramResult fewTable = Cli({few.Path().string()});
  ASSERT_EQ(fewTable.Status, 0) << fewTable.Err;
  const std::vector<std::string> fewLines = LinesOf(fewTable.Out);
  ASSERT_EQ(fewLines.size(), 4u);
  EXPECT_EQ(fewLines[0].find("Chapter"), fewLines[0].find("Name") + 48 + 2) << fewTable.Out;

  const ProgramResult json = Cli({"--json", dir.Path().string()});
  ASSERT_EQ(json.Status, 0) << json.Err;
  const auto list = nlohmann::json::parse(json.Out);
  const auto* entry = Entry(list, "huge.save");
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->at("name"), std::string(32767, 'n'));
  EXPECT_EQ(entry->at("world"), std::string(65535, 'w'));
  EXPECT_NE(Entry(list, longFile + ".save"), nullptr);
}

TEST(Cli, AFileIsListedAloneAsTheFolderListsIt) {
  // The folder's listing of each file is the one-file listing of it: the
  // same object, complete or not, and nothing of the other files.
  TempDir dir;
  savewriter::WriteFile(dir.Path() / "a.save", savewriter::BuildSave(savewriter::SampleSave(1, 4, 3)));
  savewriter::WriteFile(dir.Path() / "b.save", savewriter::BuildSave(savewriter::SampleSave(2, 6, -2)));
  savewriter::WriteFile(dir.Path() / "short.save", savewriter::Bytes(10, 1));
  savewriter::WriteFile(dir.Path() / "notes.txt", savewriter::BuildSave(savewriter::SampleSave(3, 2, 2)));
  const auto folder = nlohmann::json::parse(Cli({"--json", dir.Path().string()}).Out);
  for (const char* file : {"a.save", "b.save", "short.save"}) {
    SCOPED_TRACE(file);
    const ProgramResult run = Cli({"--json", (dir.Path() / file).string()});
    ASSERT_EQ(run.Status, 0) << run.Err;
    const auto alone = nlohmann::json::parse(run.Out);
    ASSERT_EQ(alone.size(), 1u);
    ASSERT_NE(Entry(folder, file), nullptr);
    EXPECT_EQ(alone[0], *Entry(folder, file));
  }
  // Named by itself, a file is read as a save whatever its name; relative
  // to the current directory, it is found there.
  const auto notes = nlohmann::json::parse(Cli({"--json", "notes.txt"}, dir.Path().string()).Out);
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].at("file"), "notes.txt");
  EXPECT_EQ(notes[0].at("complete"), true);
  // The table: a header and the one save.
  const ProgramResult table = Cli({(dir.Path() / "b.save").string()});
  ASSERT_EQ(table.Status, 0) << table.Err;
  EXPECT_EQ(std::count(table.Out.begin(), table.Out.end(), '\n'), 2) << table.Out;
  EXPECT_NE(table.Out.find("b.save"), std::string::npos) << table.Out;
}

TEST(Cli, APathThatIsNoneIsRefusedAndHelpAndVersionArePrinted) {
  TempDir dir;
  for (const std::filesystem::path& path : {dir.Path() / "missing", std::filesystem::path("/dev/null")}) {
    SCOPED_TRACE(path.string());
    const ProgramResult run = Cli({path.string()});
    EXPECT_EQ(run.Status, 2);
    EXPECT_EQ(run.Err, "pellomar-cli: not a folder or a file: " + path.string() + "\n");
    EXPECT_TRUE(run.Out.empty());
  }
  const ProgramResult version = Cli({"--version"});
  EXPECT_EQ(version.Status, 0);
  EXPECT_EQ(version.Out, "pellomar-cli 0.0.0.4\n");
  const ProgramResult help = Cli({"--help"});
  EXPECT_EQ(help.Status, 0);
  for (const char* option : {"--json", "--sort COLUMN", "--descending", "--jobs N", "--default-folder", "PlayTime"})
    EXPECT_NE(help.Out.find(option), std::string::npos) << option;
}

// Runs the lister as a user the permissions of a folder keep out: root
// passes every permission, so it runs it as nobody.
ProgramResult CliKeptOut(const std::vector<std::string>& args) {
  if (geteuid() != 0) return Cli(args);
  std::vector<std::string> dropped = {"--reuid=65534", "--regid=65534", "--clear-groups", "--", PELLOMAR_CLI_PATH};
  dropped.insert(dropped.end(), args.begin(), args.end());
  return RunProgram("/usr/bin/setpriv", dropped, kFixedLocale);
}

TEST(Cli, PathsInMessagesAreShownVisiblyAndAPermissionProblemIsNamed) {
  TempDir dir;
  namespace fs = std::filesystem;
  const std::string base = dir.Path().string();
  // A folder that may not be read, one that may not be searched with a save
  // in it, both under names with a line break and an escape sequence.
  const std::string unreadable = base + "/no\nread\x1b[31m";
  fs::create_directory(unreadable);
  savewriter::WriteFile(fs::path(unreadable) / "a.save", savewriter::BuildSave(savewriter::SampleSave(0, 2, 2)));
  const std::string unsearchable = base + "/locked\r";
  fs::create_directory(unsearchable);
  savewriter::WriteFile(fs::path(unsearchable) / "x.save", savewriter::BuildSave(savewriter::SampleSave(1, 2, 2)));
  fs::create_directory_symlink(base + "/loop", base + "/loop");
  fs::permissions(unreadable, fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec);
  fs::permissions(unsearchable, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);

  const struct {
    const char* Name;
    std::string Path;
    std::string Message;
  } cases[] = {
      {"a folder without read permission", unreadable,
       "cannot read the folder " + base + "/no\u240Aread\u241B[31m: Permission denied"},
      {"a save in a folder without search permission", unsearchable + "/x.save",
       "cannot read " + base + "/locked\u240D/x.save: Permission denied"},
      {"a loop of symbolic links", base + "/loop/x.save",
       "cannot read " + base + "/loop/x.save: Too many levels of symbolic links"},
      {"a missing save with a tab, a C1 control and a byte that is no UTF-8", base + "/gone\t\xC2\x9B\xFF.save",
       "not a folder or a file: " + base + "/gone\u2409\uFFFD\uFFFD.save"},
      {"a FIFO with a delete in its name",
       base + "/\x7F"
              "fifo",
       "not a folder or a file: " + base + "/\u2421fifo"},
  };
  ASSERT_EQ(mkfifo((base + "/\x7F"
                           "fifo")
                       .c_str(),
                   0600),
            0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    for (const bool json : {false, true}) {
      std::vector<std::string> args = {c.Path};
      if (json) args.insert(args.begin(), "--json");
      const ProgramResult run = CliKeptOut(args);
      EXPECT_EQ(run.Status, 2);
      EXPECT_EQ(run.Err, "pellomar-cli: " + c.Message + "\n");
      EXPECT_TRUE(run.Out.empty()) << run.Out;
    }
  }
  fs::permissions(unreadable, fs::perms::owner_all);
  fs::permissions(unsearchable, fs::perms::owner_all);

  // The arguments a usage error quotes are shown the same way.
  const struct {
    std::vector<std::string> Args;
    std::string Problem;
  } usage[] = {
      {{"one\nfolder", "two\x1b]0;title\x07"}, "more than one folder given: one\u240Afolder, two\u241B]0;title\u2407"},
      {{"--bad\r"}, "unknown option: --bad\u240D"},
      {{"--sort", "Na\x9Bme"}, "unknown column: Na\uFFFDme (File, Name, Chapter, PlayTime, DateTime or World)"},
      {{"--jobs", "1\t"}, "--jobs needs a number from 1 to 1024: 1\u2409"},
  };
  for (const auto& c : usage) {
    SCOPED_TRACE(c.Problem);
    const ProgramResult run = Cli(c.Args);
    EXPECT_EQ(run.Status, 2);
    EXPECT_EQ(run.Err, "pellomar-cli: " + c.Problem + "\nTry 'pellomar-cli --help' for more information.\n");
  }
}

TEST(Cli, MemoryThatRunsOutGivesIncompleteRecordsOrAMessageButNeverAnAbort) {
  // A sanitizer's lister reserves terabytes of address space for itself.
  if (PELLOMAR_CLI_SANITIZED) GTEST_SKIP() << "a sanitized lister cannot run under an address-space limit";
  TempDir dir;
  // Screenshots of 16 MiB each, of a few kilobytes on disk.
  constexpr int kSaves = 40;
  savewriter::SaveContent save = savewriter::SampleSave(0, 2048, 2048);
  save.Screenshot->Pixels.assign(save.Screenshot->Pixels.size(), 0x40);
  const savewriter::Bytes file = savewriter::BuildSave(save);
  for (int i = 0; i < kSaves; ++i) savewriter::WriteFile(dir.Path() / ("s" + std::to_string(i) + ".save"), file);
  const ProgramResult free = Cli({"--json", dir.Path().string()});
  ASSERT_EQ(free.Status, 0) << free.Err;

  // Each run either lists every save, those whose memory ran out marked
  // incomplete, or says that memory ran out: never an abort.
  for (const char* limit : {"100000", "150000", "200000", "400000"}) {
    for (const char* jobs : {"1", "16", "64"}) {
      SCOPED_TRACE(std::string("address space ") + limit + " KiB, jobs " + jobs);
      const ProgramResult run = RunProgram("/bin/sh",
                                           {"-c", std::string("ulimit -v ") + limit + " && exec \"$0\" \"$@\"",
                                            PELLOMAR_CLI_PATH, "--json", "--jobs", jobs, dir.Path().string()},
                                           kFixedLocale);
      if (run.Status == 1) {
        EXPECT_EQ(run.Err, "pellomar-cli: out of memory\n");
        continue;
      }
      ASSERT_EQ(run.Status, 0) << run.Err;
      const auto listed = nlohmann::json::parse(run.Out);
      EXPECT_EQ(listed.size(), std::size_t(kSaves));
      for (const auto& entry : listed) {
        // A record is complete with every field, or marked incomplete.
        if (entry.at("complete") != true) continue;
        EXPECT_FALSE(entry.at("screenshot").is_null()) << entry.dump();
        EXPECT_EQ(entry.at("name"), "Harbour at dawn");
      }
    }
  }
}

TEST(Cli, UsageErrorsNameTheProblemOnOneLineAndPointToTheHelp) {
  TempDir dir;
  const std::string folder = dir.Path().string();
  const std::string columns = "File, Name, Chapter, PlayTime, DateTime or World";
  const struct {
    std::vector<std::string> Args;
    std::string Problem;
  } cases[] = {
      {{"--frobnicate"}, "unknown option: --frobnicate"},
      {{"-x", folder}, "unknown option: -x"},
      {{folder, "--frob=1"}, "unknown option: --frob=1"},
      {{folder, folder}, "more than one folder given: " + folder + ", " + folder},
      {{"--sort", "Size", folder}, "unknown column: Size (" + columns + ")"},
      {{"--sort=", folder}, "--sort needs a column: " + columns},
      {{"--sort"}, "--sort needs a column: " + columns},
      {{"--jobs", "0", folder}, "--jobs needs a number from 1 to 1024: 0"},
      {{"--jobs=two", folder}, "--jobs needs a number from 1 to 1024: two"},
      {{"--jobs=-3", folder}, "--jobs needs a number from 1 to 1024: -3"},
      {{"--jobs", "1025", folder}, "--jobs needs a number from 1 to 1024: 1025"},
      {{"--jobs=", folder}, "--jobs needs a number from 1 to 1024"},
      {{"--jobs"}, "--jobs needs a number from 1 to 1024"},
      {{"--default-folder", folder}, "--default-folder takes no other option and no folder: " + folder},
      {{"--json", "--default-folder"}, "--default-folder takes no other option and no folder: --json"},
      {{"--default-folder", "--sort", "Name"}, "--default-folder takes no other option and no folder: --sort"},
      {{"--json=perhaps", folder}, "--json takes no value: --json=perhaps"},
      {{"--json=false", folder}, "--json takes no value: --json=false"},
      {{folder, "--descending=0"}, "--descending takes no value: --descending=0"},
      {{"--default-folder=yes"}, "--default-folder takes no value: --default-folder=yes"},
  };
  for (const auto& c : cases) {
    std::string trace;
    for (const auto& arg : c.Args) trace += arg + " ";
    SCOPED_TRACE(trace);
    const ProgramResult run = Cli(c.Args);
    EXPECT_EQ(run.Status, 2);
    EXPECT_TRUE(run.Out.empty()) << run.Out;
    EXPECT_EQ(run.Err, "pellomar-cli: " + c.Problem + "\nTry 'pellomar-cli --help' for more information.\n");
  }
  // After "--" a name that looks like an option is a folder.
  std::filesystem::create_directory(dir.Path() / "-dash");
  savewriter::WriteFile(dir.Path() / "-dash" / "a.save", savewriter::BuildSave(savewriter::SampleSave(0, 2, 2)));
  const ProgramResult dashed = Cli({"--json", "--", "-dash"}, folder);
  EXPECT_EQ(dashed.Status, 0) << dashed.Err;
  EXPECT_EQ(FilesOf(dashed.Out), std::vector<std::string>{"a.save"});
  // A folder whose name is not valid UTF-8 is read under its own bytes, and
  // so is one whose name reads the same as an option's value.
  for (const std::string name : {"bad\xff\xfe", "File"}) {
    SCOPED_TRACE(name);
    std::filesystem::create_directory(dir.Path() / name);
    savewriter::WriteFile(dir.Path() / name / "b.save", savewriter::BuildSave(savewriter::SampleSave(0, 2, 2)));
    const ProgramResult run = Cli({"--sort", "File", "--json", (dir.Path() / name).string()});
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(FilesOf(run.Out), std::vector<std::string>{"b.save"});
    const ProgramResult relative = Cli({"--sort", "File", "--json", name}, folder);
    EXPECT_EQ(relative.Status, 0) << relative.Err;
    EXPECT_EQ(FilesOf(relative.Out), std::vector<std::string>{"b.save"});
  }
}

TEST(Cli, OutputThatCannotBeWrittenFailsWithTheReasonInEveryMode) {
  TempDir home, empty, many;
  const std::filesystem::path saves = home.Path() / kProtonSaves;
  std::filesystem::create_directories(saves);
  for (int i = 0; i < 300; ++i)
    savewriter::WriteFile(many.Path() / ("save-" + std::to_string(i) + ".save"),
                          savewriter::BuildSave(savewriter::SampleSave(std::uint32_t(i), 2, 2)));
  // Short outputs stay in the buffer until exit, long ones fail while
  // written: both count.
  const std::vector<std::string> modes[] = {
      {many.Path().string()},
      {empty.Path().string()},
      {"--json", many.Path().string()},
      {"--json", empty.Path().string()},
      {"--help"},
      {"--version"},
      {"--default-folder"},
  };
  const struct {
    const char* To;
    const char* Reason;  // empty: whichever the system gives
  } outputs[] = {
      {"/dev/full", "No space left on device"},
      // Closed: the number may have been handed to a file or an event
      // descriptor the program opened for itself, which refuses the write
      // in its own words.
      {"", ""},
  };
  for (const auto& output : outputs) {
    for (const auto& args : modes) {
      SCOPED_TRACE(std::string(output.To) + " " + args[0]);
      std::vector<std::string> env = kFixedLocale;
      env.insert(env.end(), {"HOME=" + home.Path().string(), "WINEPREFIX=", "XDG_CONFIG_HOME="});
      const ProgramResult run = RunProgram(PELLOMAR_CLI_PATH, args, env, {}, output.To);
      EXPECT_EQ(run.Status, 1);
      const std::string prefix = "pellomar-cli: cannot write the listing: ";
      if (*output.Reason) {
        EXPECT_EQ(run.Err, prefix + output.Reason + "\n");
      } else {
        EXPECT_EQ(run.Err.rfind(prefix, 0), 0u) << run.Err;
        EXPECT_GT(run.Err.size(), prefix.size() + 1) << run.Err;
        EXPECT_EQ(run.Err.find('\n'), run.Err.size() - 1) << run.Err;
      }
    }
  }
}

}  // namespace
