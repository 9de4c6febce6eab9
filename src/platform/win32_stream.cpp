#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>
// After windows.h:
#include <objidl.h>

#include "platform/win32_stream.h"

namespace platform {

std::int64_t TStreamSource::Read(void* buffer, std::size_t size) {
  // One call moves at most what a ULONG counts; the reader asks again.
  const ULONG ask = size > 0x40000000u ? ULONG{0x40000000u} : ULONG(size);
  ULONG got = 0;
  // S_FALSE is a short read at the end of the stream, not a failure.
  const HRESULT result = stream_.Read(buffer, ask, &got);
  if (FAILED(result)) return -1;
  return std::int64_t(got);
}

bool TStreamSource::Seek(std::uint64_t offset) {
  LARGE_INTEGER place;
  place.QuadPart = LONGLONG(offset);
  if (place.QuadPart < 0) return false;
  return SUCCEEDED(stream_.Seek(place, STREAM_SEEK_SET, nullptr));
}

}  // namespace platform
