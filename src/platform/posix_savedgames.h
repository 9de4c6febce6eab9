// The Wine and Proton prefixes a Windows game may run in, and their folders.
// Apart from SaveGameBases() so that tests can point it at a made-up home.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// What the search depends on, as the process's environment gives it.
struct TWineEnvironment {
  std::string Home;           // $HOME
  std::string WinePrefix;     // $WINEPREFIX; empty for ~/.wine
  std::string User;           // the user's folder name under drive_c/users
  std::string XdgConfigHome;  // $XDG_CONFIG_HOME; empty for ~/.config
};

// The environment of this process: $HOME and $USER, with the password
// database standing in for whichever is unset.
TWineEnvironment WineEnvironmentFromProcess();

// The existing base folders of SaveGameBases() for env, each once:
//   the Saved Games folder of the Wine prefix, then of every Proton prefix of
//   every Steam library; then the desktop's documents folder, the Wine
//   prefix's Documents and My Documents, and those of every Proton prefix.
// Folders that are one by their real path are listed at their first place.
std::vector<std::string> SaveGameBasesFor(const TWineEnvironment& env);

// The Steam libraries a libraryfolders.vdf lists, in file order, in the old
// form ("1" "/path") or the new one ("0" { "path" "/path" ... }).
std::vector<std::string> SteamLibraryPaths(std::string_view vdfText);

// The documents folder a user-dirs.dirs gives (its XDG_DOCUMENTS_DIR, with
// "$HOME" replaced by home), or an empty text when it gives none.
std::string XdgDocumentsDir(std::string_view userDirsText, const std::string& home);

}  // namespace platform
