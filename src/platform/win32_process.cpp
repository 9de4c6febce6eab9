#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>
// After windows.h:
#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "platform/process.h"

namespace platform {

std::string OutputBytes(const TNativeString& name) {
  if (name.empty()) return {};
  // Without WC_ERR_INVALID_CHARS a lone surrogate becomes U+FFFD.
  const int length = int(name.size());
  const int size = WideCharToMultiByte(CP_UTF8, 0, name.data(), length, nullptr, 0, nullptr, nullptr);
  if (size <= 0) return {};
  std::string bytes(std::size_t(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, name.data(), length, bytes.data(), size, nullptr, nullptr);
  return bytes;
}

void PrepareStandardOutput(bool lfLineEnds) {
  // A console shows the UTF-8 as text; a pipe or file gets it unchanged.
  SetConsoleOutputCP(CP_UTF8);
  std::fflush(stdout);
  _setmode(_fileno(stdout), lfLineEnds ? _O_BINARY : _O_TEXT);
}

}  // namespace platform
