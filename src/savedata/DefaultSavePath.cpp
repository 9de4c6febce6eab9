/*
 * Builds candidate save folders from each base in turn and stops at the first that exists on disk.
 */
#include "savedata/DefaultSavePath.h"

#include "platform/files.h"
#include "platform/savedgames.h"

namespace {

// Base "B" and game "Vorda" give B, Vorda and SaveGames joined by the platform's delimiter, with
// none at the end.
platform::TNativeString SaveFolderUnder(const platform::TNativeString& base, const char16_t* game) {
  return platform::WithTrailingDelimiter(base) + platform::NativeFromDisplay(game) + platform::kPathDelimiter +
         platform::NativeFromDisplay(u"SaveGames");
}

}  // namespace

bool FindDefaultSavePathIn(const std::vector<platform::TNativeString>& bases, platform::TNativeString& path) {
  path.clear();
  for (const platform::TNativeString& base : bases) {
    if (base.empty()) continue;
    // The full game's folder wins over the demo's at the same base.
    for (const char16_t* game : {u"Vorda", u"VordaDemo"}) {
      path = SaveFolderUnder(base, game);
      if (platform::IsExistingDirectory(path)) return true;
    }
  }
  // path still holds the last candidate tried, so it is emptied before reporting failure.
  path.clear();
  return false;
}

bool FindDefaultSavePath(platform::TNativeString& path) {
  return FindDefaultSavePathIn(platform::SaveGameBases(), path);
}
