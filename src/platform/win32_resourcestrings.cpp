#include <windows.h>

#include <utility>

#include "platform/resourcestrings.h"

namespace platform {

namespace {

BOOL CALLBACK NoteLanguage(HMODULE, LPCWSTR, LPCWSTR, WORD language, LONG_PTR wanted) {
  auto* found = reinterpret_cast<std::pair<WORD, bool>*>(wanted);
  if (language == found->first) found->second = true;
  return !found->second;
}

// Whether the program has block of its string tables in exactly language:
// FindResourceExW falls back on other languages, whose strings here would
// be another language's or the messages' names.
bool HasBlock(HMODULE module, unsigned block, WORD language) {
  std::pair<WORD, bool> found{language, false};
  EnumResourceLanguagesW(module, MAKEINTRESOURCEW(6) /* RT_STRING */, MAKEINTRESOURCEW(block), NoteLanguage,
                         reinterpret_cast<LONG_PTR>(&found));
  return found.second;
}

}  // namespace

std::uint16_t UserInterfaceLanguage() { return PRIMARYLANGID(GetUserDefaultUILanguage()); }

bool ResourceString(std::uint16_t primaryLanguage, unsigned id, std::u16string& text) {
  if (id > 0xFFFF) return false;
  // Strings come in blocks of 16, block n holding the numbers 16 (n - 1) to
  // 16 n - 1, each a length followed by that many UTF-16 units.
  HMODULE module = GetModuleHandleW(nullptr);
  const unsigned block = id / 16 + 1;
  const WORD language = MAKELANGID(primaryLanguage, SUBLANG_NEUTRAL);
  if (!HasBlock(module, block, language)) return false;
  HRSRC found = FindResourceExW(module, MAKEINTRESOURCEW(6) /* RT_STRING */, MAKEINTRESOURCEW(block), language);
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
