// Finding the game's save folder when no folder is given.
#pragma once

#include <vector>

#include "platform/native.h"

// Looks for the full game's "Vorda/SaveGames" and then the demo's
// "VordaDemo/SaveGames" under each of the user's Saved Games and documents
// folders in turn (platform::SaveGameBases()). Gives true and the first
// existing one, without a trailing delimiter; false when none exists, and
// path is then not to be used.
bool FindDefaultSavePath(platform::TNativeString& path);

// The same search over the given base folders, in their order.
bool FindDefaultSavePathIn(const std::vector<platform::TNativeString>& bases, platform::TNativeString& path);
