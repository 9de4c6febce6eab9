/*
 * Works out when a changed folder is due for another listing, and condenses a folder's state into
 * one number. The timer keeps just the first and last change of a burst and derives the deadline
 * from both. FolderLook hashes each save on its own, then folds the sorted hashes into one value.
 */
#include "savelist/FolderFollowing.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <system_error>
#include <vector>

#include "savedata/ViewRules.h"

void TFollowTimer::Changed(TClock::time_point now) {
  if (!pending_) first_ = now;
  pending_ = true;
  last_ = now;
}

std::chrono::milliseconds TFollowTimer::Wait(TClock::time_point now) const {
  // Changes at 0 and 1800 ms give min(2300, 2000), so the listing is due at 2000.
  const TClock::time_point due = std::min(last_ + kSettle, first_ + kLongest);
  if (due <= now) return std::chrono::milliseconds(0);
  // Rounded up, so that a timer set to this wait does not end a fraction early.
  return std::chrono::ceil<std::chrono::milliseconds>(due - now);
}

namespace {

bool IsSaveName(const std::filesystem::path& name) {
  auto extension = name.extension().native();
  if (extension.size() != 5) return false;
  // Folds ASCII letters only, so .SAVE matches whatever the locale.
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](auto c) { return c >= 'A' && c <= 'Z' ? decltype(c)(c - 'A' + 'a') : c; });
  return extension == decltype(extension){'.', 's', 'a', 'v', 'e'};
}

void Mix(std::uint64_t& hash, std::uint64_t value) {
  hash ^= value + 0x9e3779b97f4a7c15ULL + (hash << 6) + (hash >> 2);
}

}  // namespace

std::uint64_t FolderLook(const platform::TNativeString& dir) {
  namespace fs = std::filesystem;
  std::string reason;
  const viewrules::TFolderState state = viewrules::FolderState(dir, reason);
  std::uint64_t hash = std::uint64_t(state) + 1;
  if (state != viewrules::fsReadable) return hash;
  std::error_code error;
  std::vector<std::uint64_t> entries;
  for (fs::directory_iterator it(dir.empty() ? fs::path(".") : fs::path(dir), error), end; !error && it != end;
       it.increment(error)) {
    const fs::path& path = it->path();
    if (!IsSaveName(path.filename())) continue;
    std::uint64_t entry = std::hash<fs::path::string_type>{}(path.filename().native());
    std::error_code ignored;
    // A failed query returns a fixed value, which is mixed in like a real one, so the entry still
    // counts.
    Mix(entry, std::uint64_t(it->file_size(ignored)));
    Mix(entry, std::uint64_t(it->last_write_time(ignored).time_since_epoch().count()));
    entries.push_back(entry);
  }
  // The folder lists its entries in any order.
  std::sort(entries.begin(), entries.end());
  for (const std::uint64_t entry : entries) Mix(hash, entry);
  return hash;
}
