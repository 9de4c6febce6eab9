// Loading a folder on worker threads: the same records as one thread reads,
// progress, stopping, and the screenshots a load keeps or lets go.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "../support/NativeNames.h"
#include "../support/TempDir.h"
#include "SaveWriter.h"
#include "SpecialEntries.h"
#include "savedata/VordaSaves.h"

namespace fs = std::filesystem;
using savewriter::Bytes;

namespace {

// Every field, the pixels and the completeness of record i of a and b.
void ExpectSameRecord(const TVordaSaves& a, const TVordaSaves& b, std::int32_t i) {
  const TVordaSave& x = a.Items(i);
  const TVordaSave& y = b.Items(i);
  SCOPED_TRACE(Utf8Name(x.FileName));
  ASSERT_EQ(x.FileName, y.FileName);
  EXPECT_EQ(x.Name, y.Name);
  EXPECT_EQ(x.DateTime, y.DateTime);
  EXPECT_EQ(x.World, y.World);
  EXPECT_EQ(x.PlayTime, y.PlayTime);
  EXPECT_EQ(x.Chapter, y.Chapter);
  EXPECT_EQ(a.Complete(i), b.Complete(i));
  EXPECT_EQ(a.ScreenshotReleased(i), b.ScreenshotReleased(i));
  ASSERT_EQ(x.Screenshot != nullptr, y.Screenshot != nullptr);
  if (x.Screenshot) {
    EXPECT_EQ(x.Screenshot->Width(), y.Screenshot->Width());
    EXPECT_EQ(x.Screenshot->Height(), y.Screenshot->Height());
    EXPECT_EQ(x.Screenshot->TopDown(), y.Screenshot->TopDown());
    ASSERT_EQ(x.Screenshot->Size(), y.Screenshot->Size());
    EXPECT_EQ(std::memcmp(x.Screenshot->Pixels(), y.Screenshot->Pixels(), x.Screenshot->Size()), 0);
  }
}

void ExpectSameLoad(const TVordaSaves& a, const TVordaSaves& b) {
  ASSERT_EQ(a.Count(), b.Count());
  for (std::int32_t i = 0; i < a.Count(); ++i) ExpectSameRecord(a, b, i);
}

// A folder of intact and damaged saves of every kind, mixed: saves cut at
// every stage, wrong checksums, bodies past the end, screenshots large and
// small, none, of width 0 or stated larger than their pixels, files that
// are not saves, and entries that are not files or cannot be read (for as
// long as what it gives lives).
[[nodiscard]] std::shared_ptr<void> WriteVariedFolder(const fs::path& dir, int count) {
  std::mt19937 random(20261222);
  for (int i = 0; i < count; ++i) {
    const std::int32_t width = 1 + std::int32_t(random() % 97);
    const std::int32_t height = 1 + std::int32_t(random() % 61);
    savewriter::SaveContent save = savewriter::SampleSave(std::uint32_t(i), width, height, random() % 3 * 1000);
    if (i % 13 == 0) save.Screenshot = savewriter::SampleSave(std::uint32_t(i), 300, 200).Screenshot;
    if (i % 17 == 0) save.Screenshot->Width = 0;
    if (i % 19 == 0) save.Screenshot->PixelDataSize = std::uint32_t(width * height * 4 + 400);
    if (i % 23 == 0) save.Screenshot->Height = -height;
    if (i % 29 == 0) save.ProgressSize = 11;
    Bytes file = savewriter::BuildSave(save);
    const Bytes body = savewriter::BuildBody(save);
    switch (i % 7) {
      case 1:  // cut inside the zlib stream
        file.resize(28 + random() % (file.size() - 28));
        break;
      case 2: {  // a complete stream of a body cut short
        Bytes cut(body.begin(), body.begin() + std::ptrdiff_t(random() % body.size()));
        file = savewriter::BuildFile(savewriter::Compress(cut));
        break;
      }
      case 3:  // a wrong checksum on a stream that ends with the progress block
        if (save.Tail.empty()) file[file.size() - 1] ^= 0x5A;
        break;
      case 4:  // a damaged byte in the middle of the stream
        file[28 + random() % (file.size() - 28)] ^= std::uint8_t(1 + random() % 255);
        break;
      case 5:  // the body offset past the end
        if (i % 2) file[16] = 0xF0;
        break;
      default: break;
    }
    char name[32];
    std::snprintf(name, sizeof name, "s%04d.save", i);
    savewriter::WriteFile(dir / name, file);
  }
  savewriter::WriteFile(dir / "short.save", Bytes(10, 7));
  savewriter::WriteFile(dir / "empty.save", {});
  savewriter::WriteFile(dir / "other.txt", {1, 2, 3});
  fs::create_directory(dir / "folder.save");
  return AddSpecialEntries(dir);
}

TEST(ParallelLoad, GivesTheRecordsOfTheSequentialReadingInItsOrder) {
  TempDir dir;
  const auto entries = WriteVariedFolder(dir.Path(), 400);
  TLoadSettings one;
  one.Jobs = 1;
  TVordaSaves sequential;
  sequential.LoadFromDirectory(dir.Dir(), one);
  // The saves, short.save, empty.save, folder.save and the special entries.
  ASSERT_EQ(sequential.Count(), 400 + 3 + kSpecialEntryCount);
  // The folder holds both outcomes in numbers, so the comparison sees both.
  int complete = 0;
  for (std::int32_t i = 0; i < sequential.Count(); ++i) complete += sequential.Complete(i);
  EXPECT_GT(complete, 100);
  EXPECT_LT(complete, 300);

  for (const unsigned jobs : {2u, 3u, 8u, 0u, 64u}) {
    SCOPED_TRACE("jobs " + std::to_string(jobs));
    TLoadSettings settings;
    settings.Jobs = jobs;
    TVordaSaves parallel;
    parallel.LoadFromDirectory(dir.Dir(), settings);
    EXPECT_FALSE(parallel.Stopped());
    ExpectSameLoad(sequential, parallel);
  }
}

TEST(ParallelLoad, CompleteTellsWhetherTheReadingReachedItsEnd) {
  TempDir dir;
  const savewriter::SaveContent save = savewriter::SampleSave(3, 8, 6);
  Bytes cut = savewriter::BuildSave(save);
  cut.resize(cut.size() / 2);
  savewriter::WriteFile(dir.Path() / "whole.save", savewriter::BuildSave(save));
  savewriter::WriteFile(dir.Path() / "cut.save", cut);
  for (const unsigned jobs : {1u, 2u}) {
    TLoadSettings settings;
    settings.Jobs = jobs;
    TVordaSaves saves;
    saves.LoadFromDirectory(dir.Dir(), settings);
    ASSERT_EQ(saves.Count(), 2);
    for (std::int32_t i = 0; i < 2; ++i) EXPECT_EQ(saves.Complete(i), saves.Items(i).FileName == Native("whole.save"));
  }
}

TEST(ParallelLoad, ProgressCountsEveryRecordInOrderOneCallAtATime) {
  TempDir dir;
  for (std::uint32_t i = 0; i < 200; ++i)
    savewriter::WriteFile(dir.Path() / ("p" + std::to_string(i) + ".save"),
                          savewriter::BuildSave(savewriter::SampleSave(i, 16, 9)));
  for (const unsigned jobs : {1u, 4u, 16u}) {
    SCOPED_TRACE("jobs " + std::to_string(jobs));
    std::vector<std::pair<std::int32_t, std::int32_t>> calls;
    std::atomic<int> inside{0};
    bool overlapped = false;
    TVordaSaves saves;
    TLoadSettings settings;
    settings.Jobs = jobs;
    settings.Progress = [&](std::int32_t done, std::int32_t found) {
      overlapped = overlapped || inside.fetch_add(1) != 0;
      // The records counted are in the collection already.
      EXPECT_EQ(saves.Count(), done);
      calls.emplace_back(done, found);
      std::this_thread::yield();
      inside.fetch_sub(1);
    };
    saves.LoadFromDirectory(dir.Dir(), settings);
    ASSERT_EQ(calls.size(), 201u);
    for (std::size_t i = 0; i < calls.size(); ++i) EXPECT_EQ(calls[i], std::make_pair(std::int32_t(i), 200));
    EXPECT_FALSE(overlapped);
  }
}

TEST(ParallelLoad, AStoppedLoadKeepsTheRecordsReadToTheEndInTheirOrder) {
  TempDir dir;
  const auto entries = WriteVariedFolder(dir.Path(), 300);
  TLoadSettings one;
  one.Jobs = 1;
  TVordaSaves whole;
  whole.LoadFromDirectory(dir.Dir(), one);

  struct StopCase {
    unsigned Jobs;
    std::int32_t StopAt;  // records appended when the stop is asked for; -1: before the load
  } cases[] = {{1, -1}, {4, -1}, {1, 40}, {3, 40}, {8, 1}, {8, 200}};
  for (const StopCase& c : cases) {
    SCOPED_TRACE("jobs " + std::to_string(c.Jobs) + ", stop at " + std::to_string(c.StopAt));
    std::atomic<bool> stop{c.StopAt < 0};
    TLoadSettings settings;
    settings.Jobs = c.Jobs;
    settings.Stop = &stop;
    settings.Progress = [&](std::int32_t done, std::int32_t) {
      if (done == c.StopAt) stop = true;
    };
    TVordaSaves saves;
    saves.LoadFromDirectory(dir.Dir(), settings);
    if (c.StopAt < 0) {
      EXPECT_TRUE(saves.Stopped());
      EXPECT_EQ(saves.Count(), 0);
      continue;
    }
    // Workers may have read every file by the time the stop comes; one
    // thread reads no further than the file that asked for it.
    EXPECT_GE(saves.Count(), c.StopAt);
    EXPECT_EQ(saves.Stopped(), saves.Count() < whole.Count());
    if (c.Jobs == 1) {
      EXPECT_EQ(saves.Count(), c.StopAt);
    }
    // Each record is the one the whole load has for its file, and they come
    // in the whole load's order.
    std::int32_t at = 0;
    for (std::int32_t i = 0; i < saves.Count(); ++i) {
      while (at < whole.Count() && whole.Items(at).FileName != saves.Items(i).FileName) ++at;
      ASSERT_LT(at, whole.Count()) << Utf8Name(saves.Items(i).FileName) << " out of order";
      const TVordaSave& x = saves.Items(i);
      const TVordaSave& y = whole.Items(at);
      EXPECT_EQ(x.Name, y.Name);
      EXPECT_EQ(x.Chapter, y.Chapter);
      EXPECT_EQ(saves.Complete(i), whole.Complete(at));
      EXPECT_EQ(x.Screenshot != nullptr, y.Screenshot != nullptr);
    }
    // A load after a stop starts afresh.
    settings.Progress = nullptr;
    stop = false;
    saves.LoadFromDirectory(dir.Dir(), settings);
    EXPECT_FALSE(saves.Stopped());
    ExpectSameLoad(whole, saves);
  }
}

// A folder of five saves whose screenshots take 6 x 4 x 4 = 96 bytes each,
// and one without a screenshot in the middle.
void WriteFiveScreenshots(const fs::path& dir) {
  for (std::uint32_t i = 0; i < 6; ++i) {
    savewriter::SaveContent save = savewriter::SampleSave(i, 6, 4);
    if (i == 2) save.Screenshot->Width = 0;
    savewriter::WriteFile(dir / ("k" + std::to_string(i) + ".save"), savewriter::BuildSave(save));
  }
}

TEST(ParallelLoad, ScreenshotsBeyondTheKeptMemoryAreReleasedAndReadAgain) {
  TempDir dir;
  WriteFiveScreenshots(dir.Path());
  TVordaSaves all;
  all.LoadFromDirectory(dir.Dir());
  for (const unsigned jobs : {1u, 3u}) {
    for (const std::uint64_t budget : {std::uint64_t(0), std::uint64_t(200), std::uint64_t(96 * 5)}) {
      SCOPED_TRACE("jobs " + std::to_string(jobs) + ", budget " + std::to_string(budget));
      TLoadSettings settings;
      settings.Jobs = jobs;
      settings.KeptScreenshotMemory = budget;
      TVordaSaves saves;
      saves.LoadFromDirectory(dir.Dir(), settings);
      ASSERT_EQ(saves.Count(), all.Count());
      std::uint64_t kept = 0;
      for (std::int32_t i = 0; i < saves.Count(); ++i) {
        const TVordaSave& save = saves.Items(i);
        const bool had = all.Items(i).Screenshot != nullptr;
        // Kept in load order while they fit; every other one released.
        const bool fits = had && kept + 96 <= budget;
        EXPECT_EQ(save.Screenshot != nullptr, fits) << save.FileName;
        EXPECT_EQ(saves.ScreenshotReleased(i), had && !fits) << save.FileName;
        if (fits) kept += 96;
        const auto again = ReadSaveScreenshot(dir.Dir(), save.FileName);
        ASSERT_EQ(again != nullptr, had) << save.FileName;
        if (had) {
          EXPECT_EQ(std::memcmp(again->Pixels(), all.Items(i).Screenshot->Pixels(), again->Size()), 0);
        }
      }
    }
  }
}

TEST(ParallelLoad, TheReadCallbackMayTakeEveryScreenshotFromAnyWorker) {
  TempDir dir;
  const auto entries = WriteVariedFolder(dir.Path(), 120);
  TVordaSaves all;
  all.LoadFromDirectory(dir.Dir());
  std::atomic<int> taken{0};
  TLoadSettings settings;
  settings.Jobs = 4;
  settings.Read = [&](TVordaSave& record, bool, std::size_t) {
    if (record.Screenshot) {
      record.Screenshot.reset();
      ++taken;
    }
  };
  TVordaSaves saves;
  saves.LoadFromDirectory(dir.Dir(), settings);
  ASSERT_EQ(saves.Count(), all.Count());
  int had = 0;
  for (std::int32_t i = 0; i < saves.Count(); ++i) {
    had += all.Items(i).Screenshot != nullptr;
    EXPECT_EQ(saves.Items(i).Screenshot, nullptr);
    EXPECT_EQ(saves.ScreenshotReleased(i), all.Items(i).Screenshot != nullptr);
    EXPECT_EQ(saves.Items(i).Chapter, all.Items(i).Chapter);
  }
  EXPECT_EQ(taken, had);
}

TEST(ParallelLoad, ReadingAScreenshotAgainShowsWhatTheFileHoldsNow) {
  TempDir dir;
  const fs::path path = dir.Path() / "again.save";
  savewriter::WriteFile(path, savewriter::BuildSave(savewriter::SampleSave(0, 6, 4)));
  auto before = ReadSaveScreenshot(dir.Dir(), Native("again.save"));
  ASSERT_NE(before, nullptr);
  EXPECT_EQ(before->Width(), 6);

  // Rewritten with another screenshot; then with a damaged progress block,
  // which a screenshot read again never reaches; then gone.
  savewriter::WriteFile(path, savewriter::BuildSave(savewriter::SampleSave(1, 9, 5)));
  auto after = ReadSaveScreenshot(dir.Dir(), Native("again.save"));
  ASSERT_NE(after, nullptr);
  EXPECT_EQ(after->Width(), 9);
  savewriter::SaveContent noProgress = savewriter::SampleSave(2, 7, 3);
  noProgress.ProgressSize = 0;
  savewriter::WriteFile(path, savewriter::BuildSave(noProgress));
  auto damaged = ReadSaveScreenshot(dir.Dir(), Native("again.save"));
  ASSERT_NE(damaged, nullptr);
  EXPECT_EQ(damaged->Width(), 7);
  fs::remove(path);
  EXPECT_EQ(ReadSaveScreenshot(dir.Dir(), Native("again.save")), nullptr);
}

}  // namespace
