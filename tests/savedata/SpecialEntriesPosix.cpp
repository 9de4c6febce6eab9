/*
 * Makes its three entries on disk, where they outlast the call, so the null pointer returned has
 * nothing to hold open.
 */
#include <sys/stat.h>

#include <stdexcept>

#include "SpecialEntries.h"

const int kSpecialEntryCount = 3;

std::shared_ptr<void> AddSpecialEntries(const std::filesystem::path& dir) {
  if (mkfifo((dir / "pipe.save").c_str(), 0600) != 0) throw std::runtime_error("mkfifo failed");
  std::filesystem::create_symlink("/dev/zero", dir / "zero.save");
  std::filesystem::create_symlink(dir / "nowhere", dir / "dangling.save");
  return nullptr;
}
