// The records of a folder's save games and their loading.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/bitmap.h"
#include "platform/native.h"

// One save file. Fields are stored one by one as the reading reaches them, so
// a damaged file leaves the fields read before the damage and the initial
// values after it.
struct TVordaSave {
  explicit TVordaSave(platform::NativeString fileName) : FileName(std::move(fileName)) {}

  platform::NativeString FileName;  // as the directory listing gives it, no folder
  std::u16string Name;
  platform::TFileTime DateTime;  // UTC; zero when not read
  std::string World;             // 8-bit text in the ANSI code page
  std::unique_ptr<platform::TBitmap> Screenshot;
  std::uint64_t PlayTime = 0;  // seconds
  std::uint32_t Chapter = 0;
};

// The records of one folder, in load order. Records keep their address for
// as long as the collection holds them, so views may point at them.
class TVordaSaves {
 public:
  std::int32_t Count() const { return std::int32_t(items_.size()); }
  TVordaSave& Items(std::int32_t index) { return *items_.at(std::size_t(index)); }
  const TVordaSave& Items(std::int32_t index) const { return *items_.at(std::size_t(index)); }

  // Replaces the records with those of dir, which must end with a path
  // delimiter. Every entry matching "*.save" gives a record, whether or not it
  // could be read. Nothing is reported; the outcome is the new contents.
  void LoadFromDirectory(const platform::NativeString& dir);

 private:
  std::vector<std::unique_ptr<TVordaSave>> items_;
};
