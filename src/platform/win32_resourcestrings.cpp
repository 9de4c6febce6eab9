#include <windows.h>

#include "platform/resourcestrings.h"

namespace platform {

std::uint16_t UserInterfaceLanguage() { return PRIMARYLANGID(GetUserDefaultUILanguage()); }

bool ResourceString(std::uint16_t primaryLanguage, unsigned id, std::u16string& text) {
  if (id > 0xFFFF) return false;
  // Strings come in blocks of 16, block n holding the numbers 16 (n - 1) to
  // 16 n - 1, each a length followed by that many UTF-16 units.
  HMODULE module = GetModuleHandleW(nullptr);
  HRSRC found = FindResourceExW(module, MAKEINTRESOURCEW(6) /* RT_STRING */, MAKEINTRESOURCEW(id / 16 + 1),
                                MAKELANGID(primaryLanguage, SUBLANG_NEUTRAL));
  if (!found) return false;
  HGLOBAL loaded = LoadResource(module, found);
  const auto* unit = loaded ? static_cast<const char16_t*>(LockResource(loaded)) : nullptr;
  if (!unit) return false;
  const DWORD size = SizeofResource(module, found) / sizeof(char16_t);
  const char16_t* const end = unit + size;
  for (unsigned index = id % 16; unit < end; --index) {
    const std::size_t length = *unit++;
    if (length > std::size_t(end - unit)) return false;
    if (index == 0) {
      text.assign(unit, length);
      return length > 0;
    }
    unit += length;
  }
  return false;
}

}  // namespace platform
