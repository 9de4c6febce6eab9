/*
 * Continues the CRC-32 in crc over size bytes using libdeflate, which takes the running value
 * first.
 */
#include <libdeflate.h>

#include "cli/PixelChecksum.h"

namespace cli {

std::uint32_t PixelsCrc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc) {
  return libdeflate_crc32(crc, data, size);
}

}  // namespace cli
