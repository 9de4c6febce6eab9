#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <stdexcept>

#include "SpecialEntries.h"

const int kSpecialEntryCount = 1;

std::shared_ptr<void> AddSpecialEntries(const std::filesystem::path& dir) {
  // Held open for writing with no sharing, as the game holds a save it
  // writes: the loader can open it for nothing.
  HANDLE writer = CreateFileW((dir / L"held.save").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (writer == INVALID_HANDLE_VALUE) throw std::runtime_error("CreateFileW failed");
  DWORD written = 0;
  WriteFile(writer, "PELLOMAR", 8, &written, nullptr);
  return std::shared_ptr<void>(writer, [](HANDLE h) { CloseHandle(h); });
}
