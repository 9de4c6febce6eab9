#include <objbase.h>
#include <shlobj.h>
#include <windows.h>

#include "platform/savedgames.h"

namespace platform {

namespace {

// FOLDERID_SavedGames; spelled out so that no GUID library is needed.
constexpr GUID kFolderIdSavedGames = {0x4C5C32FF, 0xBB9D, 0x43B0, {0xB5, 0xB4, 0x2D, 0x72, 0xE5, 0x4E, 0xAA, 0xA4}};
// KF_FLAG_DONT_VERIFY: the folder is not created or checked for; the caller
// tests what it needs.
constexpr DWORD kDontVerify = 0x4000;

using TGetKnownFolderPath = HRESULT(WINAPI*)(const GUID&, DWORD, HANDLE, PWSTR*);

// The Saved Games known folder came with Windows Vista, and so did the
// function that gives it; it is looked up so that older systems still start.
bool SavedGamesFolder(TNativeString& folder) {
  // shell32 is loaded already: this file calls SHGetSpecialFolderPathW.
  const HMODULE shell = GetModuleHandleW(L"shell32.dll");
  if (!shell) return false;
  const auto getPath =
      reinterpret_cast<TGetKnownFolderPath>(reinterpret_cast<void*>(GetProcAddress(shell, "SHGetKnownFolderPath")));
  if (!getPath) return false;
  PWSTR path = nullptr;
  const HRESULT result = getPath(kFolderIdSavedGames, kDontVerify, nullptr, &path);
  const bool ok = SUCCEEDED(result) && path && *path;
  if (ok) folder = path;
  // The text is the caller's to free, whether the call succeeded or not.
  CoTaskMemFree(path);
  return ok;
}

bool DocumentsFolder(TNativeString& folder) {
  wchar_t buffer[MAX_PATH + 1] = {};
  if (!SHGetSpecialFolderPathW(nullptr, buffer, 5 /* CSIDL_PERSONAL */, FALSE) || !buffer[0]) return false;
  folder = buffer;
  return true;
}

}  // namespace

std::vector<TNativeString> SaveGameBases() {
  std::vector<TNativeString> bases;
  TNativeString folder;
  if (SavedGamesFolder(folder)) bases.push_back(folder);
  if (DocumentsFolder(folder)) bases.push_back(folder);
  return bases;
}

}  // namespace platform
