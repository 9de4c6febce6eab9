// A bitmap's pixel memory, from each platform's own source.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

// size bytes, zero-filled, or null when the memory cannot be had.
std::uint8_t* AllocatePixels(std::size_t size);
// Gives back what AllocatePixels(size) gave.
void FreePixels(std::uint8_t* pixels, std::size_t size);

}  // namespace platform
