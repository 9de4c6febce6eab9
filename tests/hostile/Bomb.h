// Zlib streams that inflate to gigabytes from a few megabytes.
#pragma once

#include <cstdint>
#include <vector>

namespace hostile {

// A zlib stream of prefix followed by zeroMiB mebibytes of zero bytes, with a
// correct Adler-32 trailer. Deflate reaches about 1030:1 on zeros, so 4096 MiB
// of zeros take about 4 MB.
//
// Compressing gigabytes would take seconds, so the stream is assembled: each
// mebibyte of zeros is compressed on its own after a full flush, which leaves
// the compressor in the same state every time, so the bytes of one such piece
// stand for all the others.
std::vector<std::uint8_t> ZeroBomb(const std::vector<std::uint8_t>& prefix, std::uint32_t zeroMiB);

}  // namespace hostile
