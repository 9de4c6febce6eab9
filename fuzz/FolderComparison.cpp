/*
 * Checks the folder loader against itself: the inputs are written as real files, loaded with one
 * job and then with one job per file, and the two results compared record by record. The folder
 * lasts for the whole process and files are not deleted between calls, so a call with fewer files
 * than an earlier one would find the old ones still there.
 */
#include "FolderComparison.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "platform/native.h"
#include "savedata/VordaSaves.h"

namespace fuzzing {

namespace {

namespace fs = std::filesystem;

void Require(bool condition) {
  if (!condition) std::abort();
}

// One folder for the whole run, its files overwritten for each input, and
// removed at exit. Never destroyed, so that the exit handler can use it.
const fs::path& Folder() {
  static const fs::path* const folder = [] {
    // The process id keeps fuzzers running side by side out of each other's files.
    auto* path = new fs::path(fs::temp_directory_path() / ("pellomar-fuzz-" + std::to_string(getpid())));
    fs::create_directories(*path);
    // Exit handlers do not run on abort, so a failed Require leaves the files in place.
    std::atexit([] {
      // With an error code, a failed removal does not throw out of the exit handler.
      std::error_code ignored;
      fs::remove_all(Folder(), ignored);
    });
    return path;
  }();
  return *folder;
}

bool SamePixels(const platform::TBitmap& a, const platform::TBitmap& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height() || a.TopDown() != b.TopDown() || a.Size() != b.Size())
    return false;
  // Whole when small; the two ends of a large one, which is mostly the zero
  // fill of pixels its block lacked.
  constexpr std::size_t kWhole = std::size_t(4) << 20;
  constexpr std::size_t kEnd = std::size_t(64) << 10;
  // Beyond this line the size exceeds 4 MiB, so the two 64 KiB ends cannot overlap or run outside
  // the pixels.
  if (a.Size() <= kWhole) return std::memcmp(a.Pixels(), b.Pixels(), a.Size()) == 0;
  return std::memcmp(a.Pixels(), b.Pixels(), kEnd) == 0 &&
         std::memcmp(a.Pixels() + a.Size() - kEnd, b.Pixels() + b.Size() - kEnd, kEnd) == 0;
}

bool SameRecord(const TVordaSaves& a, const TVordaSaves& b, std::int32_t i) {
  const TVordaSave& x = a.Items(i);
  const TVordaSave& y = b.Items(i);
  if (x.FileName != y.FileName || x.Name != y.Name || x.DateTime != y.DateTime || x.World != y.World ||
      x.PlayTime != y.PlayTime || x.Chapter != y.Chapter || a.Complete(i) != b.Complete(i))
    return false;
  // If either screenshot is missing, the records match only when both are; after this line both
  // can be dereferenced.
  if (!x.Screenshot || !y.Screenshot) return !x.Screenshot && !y.Screenshot;
  return SamePixels(*x.Screenshot, *y.Screenshot);
}

}  // namespace

TVordaSaves RequireParallelLoadMatches(const std::vector<std::vector<std::uint8_t>>& files) {
  const fs::path& folder = Folder();
  for (std::size_t i = 0; i < files.size(); ++i) {
    // Opening truncates, so a shorter input leaves no bytes of the previous one behind.
    std::ofstream out(folder / (std::to_string(i) + ".save"), std::ios::binary);
    out.write(reinterpret_cast<const char*>(files[i].data()), std::streamsize(files[i].size()));
    // Closing flushes the buffer, so the check after it also catches a write that fails only then.
    out.close();
    Require(bool(out));
  }
  const platform::TNativeString dir = platform::WithTrailingDelimiter(folder.native());
  TLoadSettings settings;
  settings.Jobs = 1;
  TVordaSaves sequential;
  sequential.LoadFromDirectory(dir, settings);
  settings.Jobs = unsigned(files.size());
  TVordaSaves parallel;
  parallel.LoadFromDirectory(dir, settings);
  // The counts are checked first because the loop uses one index for both loads, which also makes
  // a different order a failure.
  Require(sequential.Count() == std::int32_t(files.size()) && parallel.Count() == sequential.Count());
  for (std::int32_t i = 0; i < sequential.Count(); ++i) Require(SameRecord(sequential, parallel, i));
  return sequential;
}

}  // namespace fuzzing
