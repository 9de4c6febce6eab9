// The Wine and Proton prefixes a Windows game may run in, and their folders.
// Apart from SaveGameBases() so that tests can point it at a made-up home.
#pragma once

#include <cstddef>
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

// The places Steam's own installers and the Flatpak and Snap packages put
// their root, below the home folder, in the order they are searched. The
// ~/.steam ones are normally links to one of the others.
inline constexpr const char* kSteamRoots[] = {
    ".local/share/Steam",
    ".steam/steam",
    ".steam/root",
    ".steam/debian-installation",
    ".var/app/com.valvesoftware.Steam/.local/share/Steam",
    ".var/app/com.valvesoftware.Steam/data/Steam",
    "snap/steam/common/.local/share/Steam",
};

// The most entries the search for Proton prefixes looks at, in all Steam
// roots and libraries together: each library a libraryfolders.vdf names and
// each entry of a compatdata folder counts one. A user has a handful of
// libraries and a prefix per game ever started through Proton, far below
// this; in a home folder that names or holds more, the entries past it are
// left out, so that no home folder can stall start-up. Each entry costs a
// few lookups of its own (its library's, or its three base folders').
inline constexpr std::size_t kMaxSteamEntries = 10000;

// The existing base folders of SaveGameBases() for env, each once:
//   the Saved Games folder of the Wine prefix, then of every Proton prefix of
//   every Steam library; then the desktop's documents folder, the Wine
//   prefix's Documents and My Documents, and those of every Proton prefix.
// Paths that lead to one folder (through links, or a bind mount) list it at
// its first place only; libraries whose compatdata folders are one (links to
// each other, or a shared steamapps folder) are searched once, at the first.
std::vector<std::string> SaveGameBasesFor(const TWineEnvironment& env);

// The Steam libraries a libraryfolders.vdf lists, in file order, in the old
// form ("1" "/path") or the new one ("0" { "path" "/path" ... }).
std::vector<std::string> SteamLibraryPaths(std::string_view vdfText);

// The documents folder a user-dirs.dirs gives (its XDG_DOCUMENTS_DIR, with
// "$HOME" replaced by home), or an empty text when it gives none.
std::string XdgDocumentsDir(std::string_view userDirsText, const std::string& home);

}  // namespace platform
