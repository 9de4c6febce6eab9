// Reading one save file into a record.
#pragma once

#include <cstdint>

#include "platform/files.h"
#include "savedata/VordaSaves.h"

namespace savedata {

// Largest block (screenshot or progress values) that is ever copied. An 8K
// screenshot takes 7680 * 4320 * 4 bytes, about 127 MiB; a longer stated
// length can only come from a damaged or hostile file, and is refused before
// anything is inflated, so that a small file cannot claim gigabytes.
inline constexpr std::uint32_t kMaxBlockSize = 256u << 20;

// Reads the file at path into record, field by field; a failure ends the
// reading and leaves the fields read so far. Gives whether the file was read
// completely.
bool ReadSaveFile(const platform::NativeString& path, TVordaSave& record);

// The same reading from a source already positioned at the compressed body
// (for sources that are not files, such as the fuzzer's memory buffer).
bool ReadSaveBody(platform::ByteSource& body, TVordaSave& record);

// The same reading of a whole save file held in memory.
bool ReadSaveBytes(const std::uint8_t* data, std::size_t size, TVordaSave& record);

}  // namespace savedata
