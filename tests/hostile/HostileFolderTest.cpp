// pellomar-cli --json on folders that fight back: every entry is listed with
// the record its failure point leaves, and no entry makes the lister hang or
// take memory without bound.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "../support/TempDir.h"
#include "Child.h"
#include "HostileFolder.h"
#include "SaveWriter.h"
#include "savedata/SaveReader.h"

namespace hostile {
namespace {

namespace fs = std::filesystem;

// Hang detectors, not speed targets: a run past these has stopped making
// progress. The slowest entry, the bomb at the limit, inflates 256 MiB in
// about a second; the others take milliseconds.
constexpr double kEntryHangLimit = 10;
constexpr double kFolderHangLimit = 10;
// Thousands of texts of 64 KiB, through the sanitizers: the lister takes
// a minute there.
constexpr double kLongTextsHangLimit = 240;

constexpr long kMiB = 1024;  // in KiB, as the peak memory is measured

// Reading the bomb at the limit may hold what one block of the limit fills:
// its bitmap, and at most once more in a buffer. Anything near the 4 GiB the
// bomb inflates to means a missing limit. The margin covers the program
// itself and the sanitizers' shadow memory.
constexpr long kBombPeakCeilingKiB = 2 * long(kMaxBlockSize / 1024) + 256 * kMiB;

bool RunningAsRoot() { return geteuid() == 0; }

ChildResult ListFolder(const TempDir& dir, double limit, bool asNobody = false) {
  return RunWithHangLimit({ListerPath(), "--json", dir.Path().string()}, limit, asNobody);
}

class HostileEntry : public ::testing::TestWithParam<Entry> {};

TEST_P(HostileEntry, AloneIsListedWithTheRecordOfItsFailurePoint) {
  const Entry& entry = GetParam();
  // Root reads any file, so the permission case runs as user nobody there.
  const bool asNobody = entry.NeedsPermissions && RunningAsRoot();
  TempDir dir;
  entry.Make(dir.Path());

  const ChildResult run = ListFolder(dir, kEntryHangLimit, asNobody);
  if (asNobody && run.Status == kCannotDropPrivileges) GTEST_SKIP() << "running as root and cannot become nobody";
  ASSERT_FALSE(run.Hung) << entry.Label << " still running after " << kEntryHangLimit << " s";
  ASSERT_EQ(run.Status, 0) << run.Err;
  std::printf("%-52s %6.3f s, peak memory %5ld MiB\n", entry.Label.c_str(), run.Seconds, run.PeakKiB / kMiB);
  EXPECT_EQ(ParseListing(run.Out), SortedByFile(entry.Expected));
  if (entry.Label == kBombAtLimit) {
    EXPECT_LT(run.PeakKiB, kBombPeakCeilingKiB);
  }
}

INSTANTIATE_TEST_SUITE_P(Entries, HostileEntry, ::testing::ValuesIn(HostileEntries()),
                         [](const auto& test) { return test.param.Label; });

TEST(HostileFolder, AllEntriesTogetherAreListedBeforeTheHangLimit) {
  TempDir dir;
  std::vector<Record> expected;
  for (const Entry& entry : HostileEntries()) {
    if (entry.NeedsPermissions && RunningAsRoot()) continue;
    entry.Make(dir.Path());
    expected.insert(expected.end(), entry.Expected.begin(), entry.Expected.end());
  }
  const ChildResult run = ListFolder(dir, kFolderHangLimit);
  ASSERT_FALSE(run.Hung) << "still running after " << kFolderHangLimit << " s";
  ASSERT_EQ(run.Status, 0) << run.Err;
  std::printf("whole folder: %zu entries in %.3f s, peak memory %ld MiB\n", expected.size(), run.Seconds,
              run.PeakKiB / kMiB);
  EXPECT_EQ(ParseListing(run.Out), SortedByFile(expected));
}

// A process that opens path for writing and closes it again, over and over,
// until it is killed with the object.
class WriterStorm {
 public:
  explicit WriterStorm(const std::filesystem::path& path) {
    pid_ = fork();
    if (pid_ == 0) {
      for (;;) {
        const int fd = open(path.c_str(), O_WRONLY | O_APPEND);
        if (fd >= 0) close(fd);
      }
    }
  }
  ~WriterStorm() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  WriterStorm(const WriterStorm&) = delete;
  WriterStorm& operator=(const WriterStorm&) = delete;
  bool Running() const { return pid_ > 0; }

 private:
  pid_t pid_ = -1;
};

TEST(HostileFolder, AWriterOpeningTheFilesOverAndOverNeverEndsTheListing) {
  // 2,000 hard links to one save, opened for writing again and again while
  // the lister reads them: every reading that meets the writer sees its
  // lease refused or broken, and a break must not reach the lister as a
  // signal. A file the writer holds open gives its file name only; the
  // others are read in full.
  TempDir dir;
  savewriter::SaveContent save = savewriter::FullSampleSave();
  save.Screenshot.reset();
  savewriter::WriteFile(dir.Path() / "a.save", savewriter::BuildSave(save));
  constexpr int kLinks = 2000;
  for (int i = 0; i < kLinks; ++i)
    std::filesystem::create_hard_link(dir.Path() / "a.save", dir.Path() / ("link-" + std::to_string(i) + ".save"));

  const WriterStorm storm(dir.Path() / "a.save");
  ASSERT_TRUE(storm.Running());
  for (int run = 0; run < 3; ++run) {
    const ChildResult listing = ListFolder(dir, kFolderHangLimit);
    ASSERT_FALSE(listing.Hung) << "still running after " << kFolderHangLimit << " s";
    ASSERT_TRUE(listing.Exited) << "run " << run << " ended by a signal";
    ASSERT_EQ(listing.Status, 0) << listing.Err;
    const std::vector<Record> records = ParseListing(listing.Out);
    ASSERT_EQ(records.size(), std::size_t(kLinks + 1));
    int nameOnly = 0;
    for (const Record& r : records) {
      if (r.Name.empty()) {
        ++nameOnly;
        EXPECT_EQ(r.Chapter, 0u) << r.File;
      } else {
        EXPECT_EQ(r.Chapter, 7u) << r.File;
      }
    }
    std::printf("writer storm, run %d: %zu files in %.3f s, %d held by the writer\n", run, records.size(),
                listing.Seconds, nameOnly);
  }
}

TEST(HostileFolder, ScreenshotsInFlightTakeNoMoreThanOneAtTheLimitWhateverTheWorkers) {
  // Six copies of the bomb at the limit: each fills 256 MiB of pixels. Read
  // by many workers at once they would take six times that; the listing
  // must stay within the bound of one.
  TempDir one;
  const std::vector<Entry> entries = HostileEntries();
  const auto bomb =
      std::find_if(entries.begin(), entries.end(), [](const Entry& e) { return e.Label == kBombAtLimit; });
  ASSERT_NE(bomb, entries.end());
  bomb->Make(one.Path());
  const fs::path made = fs::directory_iterator(one.Path())->path();
  TempDir dir;
  std::vector<Record> expected;
  for (int i = 0; i < 6; ++i) {
    const std::string name = "bomb-" + std::to_string(i) + ".save";
    fs::copy_file(made, dir.Path() / name);
    Record r = bomb->Expected.at(0);
    r.File = name;
    expected.push_back(r);
  }
  for (const char* jobs : {"--jobs=6", "--jobs=64"}) {
    SCOPED_TRACE(jobs);
    // Six times the one bomb's reading, which the sanitizers slow down.
    constexpr double kHangLimit = 120;
    const ChildResult run = RunWithHangLimit({ListerPath(), "--json", jobs, dir.Path().string()}, kHangLimit, false);
    ASSERT_FALSE(run.Hung) << "still running after " << kHangLimit << " s";
    ASSERT_EQ(run.Status, 0) << run.Err;
    std::printf("6 bombs at the limit, %s: %.3f s, peak memory %ld MiB\n", jobs, run.Seconds, run.PeakKiB / kMiB);
    EXPECT_EQ(ParseListing(run.Out), expected);
    EXPECT_LT(run.PeakKiB, kBombPeakCeilingKiB);
  }
}

// Folders nested below base until the path is at least bytes long, made one
// level at a time as no single path that long can be handed to the system.
// Gives the path and a descriptor of the deepest folder.
std::pair<std::string, int> MakeDeepFolder(const std::filesystem::path& base, std::size_t bytes) {
  std::string path = base.string();
  int at = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  for (int level = 0; at >= 0 && path.size() < bytes; ++level) {
    const std::string name = std::string(200, char('a' + level % 26));
    if (mkdirat(at, name.c_str(), 0755) != 0) break;
    const int next = openat(at, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    close(at);
    at = next;
    path += "/" + name;
  }
  if (at < 0 || path.size() < bytes) throw std::runtime_error("cannot nest folders that deep");
  return {path, at};
}

void WriteAt(int folder, const std::string& name, const savewriter::Bytes& bytes) {
  const int fd = openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0 || write(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size())) throw std::runtime_error("write");
  close(fd);
}

// The current directory of this process for a while; the lister run
// meanwhile inherits it.
class WorkingDirectory {
 public:
  explicit WorkingDirectory(int folder) : saved_(open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (saved_ < 0 || fchdir(folder) != 0) throw std::runtime_error("fchdir");
  }
  ~WorkingDirectory() {
    if (fchdir(saved_) != 0) std::perror("fchdir");
    close(saved_);
  }
  WorkingDirectory(const WorkingDirectory&) = delete;
  WorkingDirectory& operator=(const WorkingDirectory&) = delete;

 private:
  int saved_;
};

// How the lister is told what to list.
enum class Listed { kFolderNamed, kCurrentDirectory, kFileNamed };

struct DeepCase {
  const char* Label;
  std::size_t FolderBytes;  // the folder's path at least this long
  std::size_t NameBytes;    // the save's file name, ".save" included
  Listed How;
};

void PrintTo(const DeepCase& c, std::ostream* out) { *out << c.Label; }

class DeepPath : public ::testing::TestWithParam<DeepCase> {};

TEST_P(DeepPath, EverySaveIsReadWhateverTheLengthOfItsPath) {
  const DeepCase& c = GetParam();
  TempDir dir, home;
  const auto [folder, fd] = MakeDeepFolder(dir.Path(), c.FolderBytes);
  const std::string name = std::string(c.NameBytes - 5, 'n') + ".save";
  savewriter::SaveContent save;
  save.Name = u"Harbour";
  save.Chapter = 7;
  WriteAt(fd, name, savewriter::BuildSave(save));

  // No game folder in an empty home, so that the current directory is listed.
  const std::vector<std::string> environment = {"HOME=" + home.Path().string(), "WINEPREFIX=", "XDG_CONFIG_HOME="};
  ChildResult run;
  if (c.How == Listed::kCurrentDirectory) {
    const WorkingDirectory inside(fd);
    run = RunWithHangLimit({ListerPath(), "--json"}, kEntryHangLimit, false, environment);
  } else {
    const std::string named = c.How == Listed::kFileNamed ? folder + "/" + name : folder;
    run = RunWithHangLimit({ListerPath(), "--json", named}, kEntryHangLimit, false, environment);
  }
  close(fd);
  ASSERT_FALSE(run.Hung);
  ASSERT_EQ(run.Status, 0) << run.Err;
  const std::vector<Record> records = ParseListing(run.Out);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].File, name);
  EXPECT_EQ(records[0].Name, "Harbour");
  EXPECT_EQ(records[0].Chapter, 7u);
}

// 4,095 bytes is the most a path handed to the system may hold.
INSTANTIATE_TEST_SUITE_P(
    Cases, DeepPath,
    ::testing::Values(DeepCase{"folder_4000_bytes_name_205_bytes", 4000, 205, Listed::kFolderNamed},
                      DeepCase{"named_folder_past_4096_bytes", 4300, 20, Listed::kFolderNamed},
                      DeepCase{"current_directory_past_4096_bytes", 4300, 20, Listed::kCurrentDirectory},
                      DeepCase{"current_directory_of_4000_bytes_name_205_bytes", 4000, 205, Listed::kCurrentDirectory},
                      DeepCase{"file_named_past_4096_bytes", 4300, 20, Listed::kFileNamed}),
    [](const auto& test) { return std::string(test.param.Label); });

struct UnreadableCase {
  const char* Label;
  std::filesystem::perms Permissions;
  bool Json;
};

void PrintTo(const UnreadableCase& c, std::ostream* out) { *out << c.Label; }

class UnreadableFolder : public ::testing::TestWithParam<UnreadableCase> {};

TEST_P(UnreadableFolder, IsReportedRatherThanListedAsEmpty) {
  const UnreadableCase& c = GetParam();
  TempDir dir;
  const std::filesystem::path folder = dir.Path() / "saves";
  std::filesystem::create_directory(folder);
  savewriter::WriteFile(folder / "a.save", savewriter::BuildSave(savewriter::SaveContent{}));
  std::filesystem::permissions(folder, c.Permissions);
  std::vector<std::string> argv = {ListerPath()};
  if (c.Json) argv.push_back("--json");
  argv.push_back(folder.string());
  // Root may read any folder, so it runs as user nobody there.
  const ChildResult run = RunWithHangLimit(argv, kEntryHangLimit, RunningAsRoot(), {"LC_ALL=C"});
  std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
  if (run.Status == kCannotDropPrivileges) GTEST_SKIP() << "running as root and cannot become nobody";
  ASSERT_FALSE(run.Hung);
  EXPECT_EQ(run.Status, 2);
  EXPECT_EQ(run.Out, "");
  EXPECT_EQ(run.Err, "pellomar-cli: cannot read the folder " + folder.string() + ": Permission denied\n");
}

INSTANTIATE_TEST_SUITE_P(Cases, UnreadableFolder,
                         ::testing::Values(UnreadableCase{"no_permissions_json", std::filesystem::perms::none, true},
                                           UnreadableCase{"search_but_no_read_table",
                                                          std::filesystem::perms::owner_exec |
                                                              std::filesystem::perms::group_exec |
                                                              std::filesystem::perms::others_exec,
                                                          false}),
                         [](const auto& test) { return std::string(test.param.Label); });

// The date and time text of the one save in dir, listed with environment.
std::string DateTimeText(const TempDir& dir, const std::vector<std::string>& environment, bool& hung) {
  const ChildResult run =
      RunWithHangLimit({ListerPath(), "--json", dir.Path().string()}, kEntryHangLimit, false, environment);
  hung = run.Hung;
  if (run.Hung || run.Status != 0) return "exit " + std::to_string(run.Status) + ": " + run.Err;
  return nlohmann::json::parse(run.Out).at(0).at("date_time_text").get<std::string>();
}

struct TimeZoneCase {
  const char* Label;
  // Makes what TZ names in zones, and gives the environment that names it.
  std::function<std::vector<std::string>(const std::filesystem::path& zones)> Make;
  bool ThreeHoursAhead;  // else UTC
};

void PrintTo(const TimeZoneCase& c, std::ostream* out) { *out << c.Label; }

// A time-zone file three hours ahead of UTC, in the oldest form of the format:
// no transitions, one local time type "XST".
savewriter::Bytes ThreeHoursAheadZone() {
  savewriter::Bytes zone = {'T', 'Z', 'i', 'f'};
  zone.resize(20, 0);
  for (const std::uint32_t count : {0u, 0u, 0u, 0u, 1u, 4u})
    for (int shift = 24; shift >= 0; shift -= 8) zone.push_back(std::uint8_t(count >> shift));
  for (int shift = 24; shift >= 0; shift -= 8) zone.push_back(std::uint8_t(10800u >> shift));
  for (const char c : {'\0', '\0', 'X', 'S', 'T', '\0'}) zone.push_back(std::uint8_t(c));
  return zone;
}

class TimeZone : public ::testing::TestWithParam<TimeZoneCase> {};

TEST_P(TimeZone, OnlyARegularFileOrARuleIsRead) {
  const TimeZoneCase& c = GetParam();
  TempDir dir, zones;
  savewriter::SaveContent save;
  save.Name = u"Harbour";
  save.DateTime = 134179745660000000ull;  // 2026-03-14 15:09:26 UTC
  savewriter::WriteFile(dir.Path() / "a.save", savewriter::BuildSave(save));

  bool hung = false;
  const std::string utc = DateTimeText(dir, {"LC_ALL=C", "TZ=UTC0"}, hung);
  const std::string ahead = DateTimeText(dir, {"LC_ALL=C", "TZ=XST-3"}, hung);
  ASSERT_NE(utc, ahead);
  std::vector<std::string> environment = c.Make(zones.Path());
  environment.push_back("LC_ALL=C");
  const std::string shown = DateTimeText(dir, environment, hung);
  ASSERT_FALSE(hung) << "still running after " << kEntryHangLimit << " s";
  EXPECT_EQ(shown, c.ThreeHoursAhead ? ahead : utc);
}

std::vector<std::string> NamedFifo(const std::filesystem::path& zones, const std::string& prefix) {
  if (mkfifo((zones / "zone").c_str(), 0644) != 0) throw std::runtime_error("mkfifo");
  return {"TZ=" + prefix + (zones / "zone").string()};
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TimeZone,
    ::testing::Values(
        TimeZoneCase{"fifo", [](const auto& zones) { return NamedFifo(zones, ":"); }, false},
        TimeZoneCase{"fifo_without_colon", [](const auto& zones) { return NamedFifo(zones, ""); }, false},
        TimeZoneCase{"fifo_in_TZDIR",
                     [](const auto& zones) {
                       NamedFifo(zones, "");
                       return std::vector<std::string>{"TZDIR=" + zones.string(), "TZ=zone"};
                     },
                     false},
        TimeZoneCase{"folder", [](const auto& zones) { return std::vector<std::string>{"TZ=:" + zones.string()}; },
                     false},
        TimeZoneCase{"device", [](const auto&) { return std::vector<std::string>{"TZ=:/dev/zero"}; }, false},
        TimeZoneCase{"zone_file",
                     [](const auto& zones) {
                       savewriter::WriteFile(zones / "zone", ThreeHoursAheadZone());
                       return std::vector<std::string>{"TZ=:" + (zones / "zone").string()};
                     },
                     true},
        TimeZoneCase{"rule", [](const auto&) { return std::vector<std::string>{"TZ=XST-3"}; }, true}),
    [](const auto& test) { return std::string(test.param.Label); });

// 4,000 saves of some 300 bytes whose name and world are as long as their
// lengths allow, in characters that take three bytes of UTF-8 each: a name
// of 32,767 squared ideographs (each a whole word, whose collation key is
// several times as long as the character) and a world of 65,535 bytes 0x80
// (the euro sign in code page 1252). Whatever the lister makes of the texts,
// for the JSON, the table or the sort, it must not hold it for all saves at
// once: the peak stays within three times the texts' bytes, plus the
// program. leastOutput is what the output holds at the very least.
void ExpectLongestTextsWithinThreeTimesTheirBytes(const std::vector<std::string>& options,
                                                  std::uint64_t leastOutputPerSave) {
  constexpr int kSaves = 4000;
  constexpr std::size_t kNameUnits = 32767;
  constexpr std::size_t kWorldBytes = 65535;
  savewriter::SaveContent save;
  save.Name = std::u16string(kNameUnits, u'\u337F');
  save.DateTime = 134179745660000000ull;
  save.World = std::string(kWorldBytes, '\x80');
  savewriter::ScreenshotContent screenshot;
  screenshot.Width = 3;
  screenshot.Height = 2;
  screenshot.Pixels = savewriter::GradientPixels(3, 2, 5);
  save.Screenshot = screenshot;
  save.PlayTime = 93784;
  save.Chapter = 7;
  const savewriter::Bytes file = savewriter::BuildSave(save, 9);
  TempDir dir;
  char name[32];
  for (int i = 0; i < kSaves; ++i) {
    std::snprintf(name, sizeof name, "long-%04d.save", i);
    savewriter::WriteFile(dir.Path() / name, file);
  }
  const std::uint64_t textBytes = kSaves * (2 * kNameUnits + kWorldBytes);
  // The program's own memory, with room for the sanitizers' shadow and the
  // freed memory they hold back.
  constexpr long kProgramKiB = 384 * kMiB;
  const long ceilingKiB = long(3 * textBytes / 1024) + kProgramKiB;

  std::vector<std::string> argv = {ListerPath()};
  argv.insert(argv.end(), options.begin(), options.end());
  argv.push_back(dir.Path().string());
  std::string label;
  for (const std::string& option : options) label += option + " ";
  const ChildResult run = RunWithHangLimit(argv, kLongTextsHangLimit, false, {"LC_ALL=C"}, false);
  ASSERT_FALSE(run.Hung) << "still running after " << kLongTextsHangLimit << " s";
  ASSERT_EQ(run.Status, 0) << run.Err;
  std::printf("%d saves of %.0f MB of texts, %-16s %7.3f s, peak memory %5ld MiB, output %6.0f MB\n", kSaves,
              double(textBytes) / 1e6, label.c_str(), run.Seconds, run.PeakKiB / kMiB, double(run.OutBytes) / 1e6);
  EXPECT_GE(run.OutBytes, kSaves * leastOutputPerSave);
  EXPECT_LT(run.PeakKiB, ceilingKiB);
}

TEST(HostileFolder, LongestTextsAsJsonCostAtMostThreeTimesTheirBytes) {
  // Every text whole, three bytes of UTF-8 for each character.
  ExpectLongestTextsWithinThreeTimesTheirBytes({"--json"}, std::uint64_t{3} * (32767 + 65535));
}

TEST(HostileFolder, LongestTextsSortedCostAtMostThreeTimesTheirBytes) {
  // A table row of cut cells for each save.
  ExpectLongestTextsWithinThreeTimesTheirBytes({"--sort", "Name"}, 48);
}

// How far into FullSave() a record got: 0 = only the file name, then name,
// time stamp, world, screenshot, progress values. Fails the test when a
// field holds anything but its true value or its initial one, or when the
// fields set are not a run from the start.
int FieldsReached(const Record& r, const savewriter::SaveContent& save, const ScreenshotRecord& screenshot) {
  const bool reached[] = {!r.Name.empty(), r.DateTime != 0, !r.World.empty(), r.Screenshot.has_value(),
                          r.PlayTime != 0 || r.Chapter != 0};
  int count = 0;
  while (count < 5 && reached[count]) ++count;
  for (int i = count; i < 5; ++i) EXPECT_FALSE(reached[i]) << r.File << ": field " << i << " set after a gap";
  if (count > 0) {
    EXPECT_EQ(r.Name, "Harbour") << r.File;
  }
  if (count > 1) {
    EXPECT_EQ(r.DateTime, save.DateTime) << r.File;
  }
  if (count > 2) {
    EXPECT_EQ(r.World, save.World) << r.File;
  }
  if (count > 3) {
    EXPECT_EQ(r.Screenshot->Width, screenshot.Width) << r.File;
    EXPECT_EQ(r.Screenshot->Height, screenshot.Height) << r.File;
  }
  if (count > 4) {
    EXPECT_EQ(r.Screenshot->PixelsCrc32, screenshot.PixelsCrc32) << r.File;
    EXPECT_EQ(r.PlayTime, save.PlayTime) << r.File;
    EXPECT_EQ(r.Chapter, save.Chapter) << r.File;
  }
  return count;
}

TEST(HostileFolder, AThousandDamagedFilesEachKeepWhatWasReadBeforeTheDamage) {
  // One save cut in 1000 places: 500 bodies cut short in a complete zlib
  // stream, 500 files cut short inside the stream. The later the cut, the
  // further each file gets, and every field it keeps is the true one.
  savewriter::SaveContent save;
  save.Name = u"Harbour";
  save.DateTime = 134179745660000000ull;
  save.World = "Norrhall";
  savewriter::ScreenshotContent s;
  s.Width = 16;
  s.Height = 12;
  s.Pixels = savewriter::GradientPixels(16, 12, 2);
  save.Screenshot = s;
  save.PlayTime = 93784;
  save.Chapter = 7;
  const ScreenshotRecord screenshot{16, 12, std::uint32_t(crc32_z(0, s.Pixels.data(), s.Pixels.size()))};
  const savewriter::Bytes body = savewriter::BuildBody(save);
  const savewriter::Bytes file = savewriter::BuildSave(save);

  constexpr int kPerSeries = 500;
  TempDir dir;
  char name[32];
  for (int i = 0; i < kPerSeries; ++i) {
    savewriter::Bytes cutBody(body.begin(), body.begin() + std::ptrdiff_t(body.size() * i / kPerSeries));
    std::snprintf(name, sizeof name, "body-cut-%03d.save", i);
    savewriter::WriteFile(dir.Path() / name, savewriter::BuildFile(savewriter::Compress(cutBody)));
    std::snprintf(name, sizeof name, "file-cut-%03d.save", i);
    savewriter::WriteFile(dir.Path() / name,
                          savewriter::Bytes(file.begin(), file.begin() + std::ptrdiff_t(file.size() * i / kPerSeries)));
  }

  const ChildResult run = ListFolder(dir, kFolderHangLimit);
  ASSERT_FALSE(run.Hung) << "still running after " << kFolderHangLimit << " s";
  ASSERT_EQ(run.Status, 0) << run.Err;
  std::printf("%d damaged files in %.3f s\n", 2 * kPerSeries, run.Seconds);
  const std::vector<Record> records = ParseListing(run.Out);  // sorted: each series in cut order
  ASSERT_EQ(records.size(), std::size_t(2 * kPerSeries));
  for (int series = 0; series < 2; ++series) {
    int previous = 0;
    int last = 0;
    for (int i = 0; i < kPerSeries; ++i) {
      const Record& r = records[std::size_t(series) * kPerSeries + std::size_t(i)];
      const int reached = FieldsReached(r, save, screenshot);
      EXPECT_GE(reached, previous) << r.File << " got less far than an earlier cut";
      previous = last = reached;
    }
    // The cuts span the whole body: the first keeps nothing, the last at
    // least the screenshot (a cut into the trailing checksum alone loses
    // nothing, as the reading is done before it).
    EXPECT_EQ(FieldsReached(records[std::size_t(series * kPerSeries)], save, screenshot), 0);
    EXPECT_GE(last, 4);
  }
}

}  // namespace
}  // namespace hostile
