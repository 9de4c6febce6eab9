#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace win32window {

// path made absolute against the current directory, without any length
// limit; the path itself when the system cannot make it absolute.
inline std::wstring FullPath(const std::wstring& path) {
  std::vector<wchar_t> buffer(MAX_PATH + 1);
  for (;;) {
    const DWORD length = GetFullPathNameW(path.c_str(), DWORD(buffer.size()), buffer.data(), nullptr);
    if (length == 0) return path;
    if (length < buffer.size()) return std::wstring(buffer.data(), length);
    buffer.resize(length + 1);
  }
}

}  // namespace win32window
