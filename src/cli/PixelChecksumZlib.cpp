/*
 * Continues the CRC-32 in crc over size bytes using zlib's crc32_z, whose length parameter is
 * size_t wide.
 */
#include <zlib.h>

#include "cli/PixelChecksum.h"

namespace cli {

std::uint32_t PixelsCrc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc) {
  return std::uint32_t(crc32_z(crc, data, size));
}

}  // namespace cli
