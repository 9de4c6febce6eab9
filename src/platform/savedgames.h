// Where the user's save games may live.
#pragma once

#include <vector>

#include "platform/native.h"

namespace platform {

// The folders under which a game keeps its save folder, in the order they
// are to be tried: the Saved Games folders first, then the documents folders.
// On Windows these are the user's Saved Games known folder (when the system
// has it) and documents folder; elsewhere those of the Wine and Proton
// prefixes the game may run in, with the desktop's documents folder.
std::vector<TNativeString> SaveGameBases();

}  // namespace platform
