// The memory a folder load takes for the screenshots it is reading, however
// many worker threads read them; measured in a child process.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "../support/TempDir.h"
#include "SaveWriter.h"
#include "savedata/SaveReader.h"
#include "savedata/VordaSaves.h"

namespace fs = std::filesystem;
using savewriter::Bytes;

namespace {

// Runs work in a child process and gives the child's peak resident memory
// in KiB, or -1 when the child failed; work's false fails it.
long PeakOfChild(const std::function<bool()>& work) {
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) _exit(work() ? 0 : 1);
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return usage.ru_maxrss;
}

TEST(ScreenshotMemory, ScreenshotsInFlightTakeAboutOneAtTheBlockLimitWhateverTheWorkers) {
  // Six saves whose screenshots each fill a whole block of the largest
  // length with real pixels, 256 MiB, loaded keeping no screenshot and with
  // no callback taking them: as the window loads a folder beyond its
  // budget. Read all at once they would take 1.5 GiB; the load must stay
  // within the bound of one such save (its bitmap, once more in a buffer,
  // and a margin for the program and the sanitizers).
  constexpr std::int32_t kWidth = 8192;
  constexpr std::int32_t kHeight = 8191;
  constexpr std::size_t kPixelBytes = std::size_t(kWidth) * kHeight * 4;
  static_assert(55 + kPixelBytes <= kMaxBlockSize);
  constexpr long kCeilingKiB = 2 * long(kMaxBlockSize / 1024) + 256L * 1024;

  TempDir dir;
  {
    savewriter::SaveContent save = savewriter::SampleSave(1, 1, 1);
    // Rows of a gradient, each one pixel along from the last: pixels that
    // are not zeros, and that compress to a few megabytes quickly.
    Bytes row(std::size_t(kWidth) * 4 * 2);
    for (std::size_t i = 0; i < row.size(); ++i) row[i] = std::uint8_t(i * 7 / 4 + i % 4 * 50 + 1);
    save.Screenshot->Width = kWidth;
    save.Screenshot->Height = kHeight;
    save.Screenshot->Pixels.resize(kPixelBytes);
    for (std::int32_t y = 0; y < kHeight; ++y)
      std::memcpy(save.Screenshot->Pixels.data() + std::size_t(y) * kWidth * 4,
                  row.data() + std::size_t(y % kWidth) * 4, std::size_t(kWidth) * 4);
    savewriter::WriteFile(dir.Path() / "big-0.save", savewriter::BuildSave(save, 1));
  }
  for (int i = 1; i < 6; ++i)
    fs::copy_file(dir.Path() / "big-0.save", dir.Path() / ("big-" + std::to_string(i) + ".save"));

  const long idle = PeakOfChild([] { return true; });
  ASSERT_GT(idle, 0);
  for (const unsigned jobs : {6u, 64u}) {
    SCOPED_TRACE("jobs " + std::to_string(jobs));
    const long peak = PeakOfChild([&] {
      TLoadSettings settings;
      settings.Jobs = jobs;
      settings.KeptScreenshotMemory = 0;
      TVordaSaves saves;
      saves.LoadFromDirectory(dir.Dir(), settings);
      bool all = saves.Count() == 6;
      for (std::int32_t i = 0; all && i < saves.Count(); ++i)
        all = saves.Complete(i) && saves.ScreenshotReleased(i) && !saves.Items(i).Screenshot;
      return all;
    });
    ASSERT_GT(peak, 0) << "the load did not give six complete records with their screenshots released";
    std::printf("6 screenshots of 256 MiB, %u jobs: peak memory %ld MiB above an idle child's\n", jobs,
                (peak - idle) / 1024);
    EXPECT_LT(peak - idle, kCeilingKiB);
  }
}

}  // namespace
