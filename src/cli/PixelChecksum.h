// The checksum the listing gives of a screenshot's pixels.
#pragma once

#include <cstddef>
#include <cstdint>

namespace cli {

// The CRC-32 of size bytes at data, as zlib's crc32 computes it (the
// checksum of zlib's gzip and of PNG); given the CRC-32 of the bytes before
// them as crc, that of all of them.
std::uint32_t PixelsCrc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0);

}  // namespace cli
