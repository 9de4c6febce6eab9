#include <zlib.h>

#include "cli/PixelChecksum.h"

namespace cli {

std::uint32_t PixelsCrc32(const std::uint8_t* data, std::size_t size) { return std::uint32_t(crc32_z(0, data, size)); }

}  // namespace cli
