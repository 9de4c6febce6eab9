// The record of one save file.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "platform/bitmap.h"
#include "platform/native.h"

// One save file. Fields are stored one by one as the reading reaches them, so
// a damaged file leaves the fields read before the damage and the initial
// values after it.
struct TVordaSave {
  explicit TVordaSave(platform::TNativeString fileName) : FileName(std::move(fileName)) {}

  platform::TNativeString FileName;  // as the directory listing gives it, no folder
  std::u16string Name;
  platform::TFileTime DateTime;  // UTC; zero when not read
  std::string World;             // 8-bit text in the ANSI code page
  std::unique_ptr<platform::TBitmap> Screenshot;
  std::uint64_t PlayTime = 0;  // seconds
  std::uint32_t Chapter = 0;
};
