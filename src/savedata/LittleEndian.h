// Little-endian integers read field by field from a byte buffer.
#pragma once

#include <cstdint>

// Builds integers from single bytes, lowest first, so buffer alignment and host byte order don't
// matter; callers ensure enough bytes remain.
inline std::uint16_t ReadU16(const std::uint8_t* p) { return std::uint16_t(p[0] | (p[1] << 8)); }

inline std::uint32_t ReadU32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}

inline std::int32_t ReadI32(const std::uint8_t* p) { return std::int32_t(ReadU32(p)); }

inline std::uint64_t ReadU64(const std::uint8_t* p) {
  // The high half is widened first, since shifting a 32-bit value by 32 is undefined.
  return std::uint64_t(ReadU32(p)) | (std::uint64_t(ReadU32(p + 4)) << 32);
}
