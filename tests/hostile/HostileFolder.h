// The entries of a save folder that fights back, each with the records the
// lister must show for it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace hostile {

struct ScreenshotRecord {
  std::int32_t Width = 0;
  std::int64_t Height = 0;  // as stored in the save: positive for top row first
  std::uint32_t PixelsCrc32 = 0;
  bool operator==(const ScreenshotRecord&) const = default;
};

// One record as pellomar-cli --json prints it (texts in UTF-8).
struct Record {
  std::string File;
  std::string Name;
  std::uint64_t DateTime = 0;
  std::string World;
  std::optional<ScreenshotRecord> Screenshot;
  std::uint64_t PlayTime = 0;
  std::uint32_t Chapter = 0;
  bool operator==(const Record&) const = default;
};
void PrintTo(const Record& record, std::ostream* out);

struct Entry {
  std::string Label;             // names the test case
  std::vector<Record> Expected;  // one record per folder entry it makes
  // Whether the case rests on file permissions, which do not hold for root.
  bool NeedsPermissions = false;
  // Creates the entry in folder.
  std::function<void(const std::filesystem::path& folder)> Make;
};
void PrintTo(const Entry& entry, std::ostream* out);

std::vector<Entry> HostileEntries();

// The label of the bomb whose stated screenshot length is within the block
// limit: the one that makes the reader take memory.
inline constexpr const char* kBombAtLimit = "bomb_4_GiB_behind_a_block_at_the_limit";

// The records pellomar-cli --json printed, sorted by file name.
std::vector<Record> ParseListing(const std::string& json);
std::vector<Record> SortedByFile(std::vector<Record> records);

// The path of pellomar-cli.
std::string ListerPath();

}  // namespace hostile
