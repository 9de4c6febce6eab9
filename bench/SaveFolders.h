// Folders of realistic save files for the benchmarks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace bench {

struct FolderPlan {
  std::uint32_t Count = 0;
  std::int32_t Width = 0;  // screenshot size in pixels
  std::int32_t Height = 0;
  std::size_t Tail = 0;  // body bytes after the progress block
};

// Writes plan.Count saves named "save_NNNNN.save" into dir (created when
// missing): gradient-and-noise screenshots, which compress about as well as
// real ones, and tails of random bytes, which do not compress at all. Uses
// every processor. Throws on a write error.
void WriteSaveFolder(const std::filesystem::path& dir, const FolderPlan& plan);

}  // namespace bench
