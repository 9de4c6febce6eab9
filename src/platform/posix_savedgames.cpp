#include "platform/posix_savedgames.h"

#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <set>

#include "platform/files.h"
#include "platform/keyvalues.h"
#include "platform/savedgames.h"

namespace platform {

namespace {

// libraryfolders.vdf holds a few lines per library and user-dirs.dirs a line
// per folder; anything much larger is not such a file and is not read whole.
constexpr std::size_t kMaxConfigFileBytes = 1 << 20;
// Steam offers a handful of libraries; a file naming more is damaged, and each
// library costs a folder listing.
constexpr std::size_t kMaxLibrariesPerRoot = 256;
// One prefix per game ever started through Proton.
constexpr std::size_t kMaxPrefixesPerLibrary = 10000;

// The places Steam's own installers and the Flatpak and Snap packages put
// their root, below the home folder. The ~/.steam ones are normally links to
// one of the others.
constexpr const char* kSteamRoots[] = {
    ".local/share/Steam",
    ".steam/steam",
    ".steam/root",
    ".steam/debian-installation",
    ".var/app/com.valvesoftware.Steam/.local/share/Steam",
    ".var/app/com.valvesoftware.Steam/data/Steam",
    "snap/steam/common/.local/share/Steam",
};

// Proton's prefixes always belong to this user, whoever runs Steam.
constexpr const char* kProtonUser = "steamuser";

std::string Join(const std::string& dir, std::string_view name) {
  std::string path = dir;
  if (path.empty() || path.back() != '/') path += '/';
  path += name;
  return path;
}

bool IsAbsolute(const std::string& path) { return !path.empty() && path[0] == '/'; }

// The canonical path of an existing directory, or an empty text.
std::string RealDirectory(const std::string& path) {
  if (path.empty()) return {};
  struct TFree {
    void operator()(char* p) const { std::free(p); }
  };
  std::unique_ptr<char, TFree> real(::realpath(path.c_str(), nullptr));
  if (!real) return {};
  struct stat info {};
  if (stat(real.get(), &info) != 0 || !S_ISDIR(info.st_mode)) return {};
  return real.get();
}

// Up to kMaxConfigFileBytes of a regular file; empty when it cannot be read. Opened
// without blocking, so a FIFO put in the file's place cannot stall start-up.
std::string ReadConfigFile(const std::string& path) {
  // Opened as save files are: regular files only, never blocking.
  TReadOnlyFile file;
  if (!file.Open(path)) return {};
  std::string text;
  char buffer[8192];
  while (text.size() < kMaxConfigFileBytes) {
    const std::int64_t got = file.Read(buffer, std::min(sizeof buffer, kMaxConfigFileBytes - text.size()));
    if (got <= 0) break;
    text.append(buffer, std::size_t(got));
  }
  return text;
}

// Compatdata folders are named by the numeric id of the game; listing them in
// numeric order keeps the search the same from one run to the next.
bool PrefixIdLess(const std::string& a, const std::string& b) {
  const auto numeric = [](const std::string& s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  const bool na = numeric(a), nb = numeric(b);
  if (na != nb) return na;
  if (na && a.size() != b.size()) return a.size() < b.size();
  return a < b;
}

std::vector<std::string> ListFolder(const std::string& dir, std::size_t limit) {
  std::vector<std::string> names;
  struct TCloseDir {
    void operator()(DIR* d) const { closedir(d); }
  };
  std::unique_ptr<DIR, TCloseDir> handle(opendir(dir.c_str()));
  if (!handle) return names;
  while (const dirent* entry = readdir(handle.get())) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    if (names.size() >= limit) break;
    names.push_back(name);
  }
  std::sort(names.begin(), names.end(), PrefixIdLess);
  return names;
}

struct TPrefix {
  std::string Path;  // the prefix folder, holding drive_c
  std::string User;
};

std::vector<TPrefix> ProtonPrefixes(const std::string& home) {
  std::vector<TPrefix> prefixes;
  if (home.empty()) return prefixes;
  std::set<std::string> seenRoots, seenLibraries;
  for (const char* root : kSteamRoots) {
    const std::string rootPath = Join(home, root);
    const std::string realRoot = RealDirectory(rootPath);
    if (realRoot.empty() || !seenRoots.insert(realRoot).second) continue;

    std::vector<std::string> libraries{rootPath};
    for (std::string& library : SteamLibraryPaths(ReadConfigFile(Join(rootPath, "steamapps/libraryfolders.vdf")))) {
      if (libraries.size() > kMaxLibrariesPerRoot) break;
      if (IsAbsolute(library)) libraries.push_back(std::move(library));
    }
    for (const std::string& library : libraries) {
      const std::string realLibrary = RealDirectory(library);
      if (realLibrary.empty() || !seenLibraries.insert(realLibrary).second) continue;
      const std::string compatdata = Join(library, "steamapps/compatdata");
      for (const std::string& id : ListFolder(compatdata, kMaxPrefixesPerLibrary))
        prefixes.push_back({Join(Join(compatdata, id), "pfx"), kProtonUser});
    }
  }
  return prefixes;
}

bool StartsWith(std::string_view text, std::string_view start) { return text.substr(0, start.size()) == start; }

}  // namespace

std::vector<std::string> SteamLibraryPaths(std::string_view vdfText) {
  std::vector<std::string> paths;
  TKeyValue file;
  file.Children = ParseKeyValues(vdfText);
  const TKeyValue* folders = file.Find("libraryfolders");
  if (!folders) return paths;
  // The numbered entries are the libraries; the old form gives the path as
  // the value, the new one as the "path" of a block. Other entries (the old
  // form's "TimeNextStatsReport", for one) are not libraries.
  for (const TKeyValue& entry : folders->Children) {
    if (entry.Key.empty() ||
        !std::all_of(entry.Key.begin(), entry.Key.end(), [](char c) { return c >= '0' && c <= '9'; }))
      continue;
    if (!entry.IsBlock) {
      paths.push_back(entry.Value);
    } else if (const TKeyValue* path = entry.Find("path"); path && !path->IsBlock) {
      paths.push_back(path->Value);
    }
  }
  return paths;
}

std::string XdgDocumentsDir(std::string_view userDirsText, const std::string& home) {
  constexpr std::string_view kKey = "XDG_DOCUMENTS_DIR";
  std::string found;
  std::size_t lineStart = 0;
  while (lineStart < userDirsText.size()) {
    std::size_t lineEnd = userDirsText.find('\n', lineStart);
    if (lineEnd == std::string_view::npos) lineEnd = userDirsText.size();
    std::string_view line = userDirsText.substr(lineStart, lineEnd - lineStart);
    lineStart = lineEnd + 1;

    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    if (!StartsWith(line, kKey)) continue;
    line.remove_prefix(kKey.size());
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    if (line.empty() || line.front() != '=') continue;
    line.remove_prefix(1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    if (line.empty() || line.front() != '"') continue;
    line.remove_prefix(1);

    // The file is written to be sourced by a shell: a backslash quotes the
    // character after it.
    std::string value;
    bool closed = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
      if (line[i] == '\\' && i + 1 < line.size()) {
        value += line[++i];
      } else if (line[i] == '"') {
        closed = true;
        break;
      } else {
        value += line[i];
      }
    }
    if (!closed) continue;

    std::string path;
    if (value == "$HOME" || StartsWith(value, "$HOME/")) {
      if (home.empty()) continue;
      path = home + value.substr(5);
    } else if (IsAbsolute(value)) {
      path = value;
    } else {
      continue;  // relative paths are not allowed there
    }
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    std::string homeTrimmed = home;
    while (homeTrimmed.size() > 1 && homeTrimmed.back() == '/') homeTrimmed.pop_back();
    // "$HOME/" is how the file marks the folder as switched off.
    found = path == homeTrimmed ? std::string() : path;
  }
  return found;
}

std::vector<std::string> SaveGameBasesFor(const TWineEnvironment& env) {
  std::vector<TPrefix> prefixes;
  const std::string winePrefix =
      IsAbsolute(env.WinePrefix) ? env.WinePrefix : (env.Home.empty() ? std::string() : Join(env.Home, ".wine"));
  if (!winePrefix.empty() && !env.User.empty() && env.User.find('/') == std::string::npos)
    prefixes.push_back({winePrefix, env.User});
  for (TPrefix& prefix : ProtonPrefixes(env.Home)) prefixes.push_back(std::move(prefix));

  std::vector<std::string> candidates;
  for (const TPrefix& prefix : prefixes)
    candidates.push_back(Join(prefix.Path, "drive_c/users/" + prefix.User + "/Saved Games"));

  std::string documents;
  if (!env.Home.empty()) {
    const std::string config = IsAbsolute(env.XdgConfigHome) ? env.XdgConfigHome : Join(env.Home, ".config");
    documents = XdgDocumentsDir(ReadConfigFile(Join(config, "user-dirs.dirs")), env.Home);
    if (documents.empty()) documents = Join(env.Home, "Documents");
  }
  candidates.push_back(documents);
  for (const TPrefix& prefix : prefixes) {
    const std::string user = Join(prefix.Path, "drive_c/users/" + prefix.User);
    candidates.push_back(Join(user, "Documents"));
    candidates.push_back(Join(user, "My Documents"));
  }

  std::vector<std::string> bases;
  std::set<std::string> seen;
  for (std::string& candidate : candidates) {
    const std::string real = RealDirectory(candidate);
    if (!real.empty() && seen.insert(real).second) bases.push_back(std::move(candidate));
  }
  return bases;
}

TWineEnvironment WineEnvironmentFromProcess() {
  const auto variable = [](const char* name) {
    const char* value = std::getenv(name);
    return std::string(value ? value : "");
  };
  TWineEnvironment env;
  env.Home = variable("HOME");
  env.WinePrefix = variable("WINEPREFIX");
  env.User = variable("USER");
  env.XdgConfigHome = variable("XDG_CONFIG_HOME");
  if (env.Home.empty() || env.User.empty()) {
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? std::size_t(size) : 16384);
    passwd entry{};
    passwd* result = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &result) == 0 && result) {
      if (env.Home.empty() && result->pw_dir) env.Home = result->pw_dir;
      if (env.User.empty() && result->pw_name) env.User = result->pw_name;
    }
  }
  return env;
}

std::vector<TNativeString> SaveGameBases() { return SaveGameBasesFor(WineEnvironmentFromProcess()); }

}  // namespace platform
