#include "platform/wine_savedgames.h"

#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <compare>
#include <cstdlib>
#include <memory>
#include <optional>
#include <set>

#include "platform/files.h"
#include "platform/keyvalues.h"
#include "platform/savedgames.h"

namespace platform {

namespace {

// libraryfolders.vdf holds a few lines per library and user-dirs.dirs a line
// per folder; anything much larger is not such a file and is not read whole.
constexpr std::size_t kMaxConfigFileBytes = 1 << 20;

// Proton's prefixes always belong to this user, whoever runs Steam.
constexpr const char* kProtonUser = "steamuser";

std::string Join(const std::string& dir, std::string_view name) {
  std::string path = dir;
  if (path.empty() || path.back() != '/') path += '/';
  path += name;
  return path;
}

bool IsAbsolute(const std::string& path) { return !path.empty() && path[0] == '/'; }

bool IsDecimal(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool StartsWith(std::string_view text, std::string_view start) { return text.substr(0, start.size()) == start; }

// What tells one folder from another: its device and inode, which two paths
// share exactly when they lead to one folder, through links or a bind mount
// (a directory has no hard links). One stat() gives them, where a real path
// costs a lookup of every folder on the way, for each of the candidates.
struct TFolderId {
  dev_t Device;
  ino_t Inode;
  auto operator<=>(const TFolderId&) const = default;
};

// The identity of an existing directory at path.
std::optional<TFolderId> FolderId(const std::string& path) {
  struct stat info {};
  if (path.empty() || stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return std::nullopt;
  return TFolderId{info.st_dev, info.st_ino};
}

// Whether path is an existing directory not seen yet, which it is from now on.
bool IsNewFolder(const std::string& path, std::set<TFolderId>& seen) {
  const std::optional<TFolderId> id = FolderId(path);
  return id && seen.insert(*id).second;
}

// Up to kMaxConfigFileBytes of a regular file; empty when it cannot be read.
// Opened as save files are: regular files only, never blocking, so that a
// FIFO put in the file's place cannot stall start-up.
std::string ReadConfigFile(const std::string& path) {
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

struct TPrefix {
  std::string Path;  // the prefix folder, holding drive_c
  std::string User;
};

// How many more entries the Steam search may look at (see kMaxSteamEntries).
class TEntryBudget {
 public:
  // Counts one entry; false once the search has looked at all it may.
  bool Take() {
    if (left_ == 0) return false;
    --left_;
    return true;
  }

 private:
  std::size_t left_ = kMaxSteamEntries;
};

// Compatdata folders are named by the numeric id of the game; listing them in
// numeric order keeps the search the same from one run to the next.
bool PrefixIdLess(const std::string& a, const std::string& b) {
  const bool na = IsDecimal(a), nb = IsDecimal(b);
  if (na != nb) return na;
  if (na && a.size() != b.size()) return a.size() < b.size();
  return a < b;
}

// The entries of a compatdata folder, as many as the budget allows, in
// prefix id order.
std::vector<std::string> PrefixIds(const std::string& compatdata, TEntryBudget& budget) {
  std::vector<std::string> ids;
  struct TCloseDir {
    void operator()(DIR* d) const { closedir(d); }
  };
  std::unique_ptr<DIR, TCloseDir> handle(opendir(compatdata.c_str()));
  if (!handle) return ids;
  while (const dirent* entry = readdir(handle.get())) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    if (!budget.Take()) break;
    ids.emplace_back(name);
  }
  std::sort(ids.begin(), ids.end(), PrefixIdLess);
  return ids;
}

// The Proton prefixes under a home folder: Steam root by root, library by
// library (the root's own first, then those its libraryfolders.vdf names, in
// file order), prefix by prefix in id order. Roots that are one folder are
// searched once, and so are libraries whose compatdata folders are one, as
// when libraries are links to each other or share their steamapps folder.
// The whole search looks at kMaxSteamEntries entries at most.
class TProtonSearch {
 public:
  std::vector<TPrefix> Run(const std::string& home) {
    if (home.empty()) return {};
    for (const char* root : kSteamRoots) SearchRoot(Join(home, root));
    return std::move(prefixes_);
  }

 private:
  void SearchRoot(const std::string& root) {
    if (!IsNewFolder(root, seenRoots_)) return;
    SearchLibrary(root);
    for (const std::string& library : SteamLibraryPaths(ReadConfigFile(Join(root, "steamapps/libraryfolders.vdf")))) {
      if (!budget_.Take()) return;
      if (IsAbsolute(library)) SearchLibrary(library);
    }
  }

  void SearchLibrary(const std::string& library) {
    const std::string compatdata = Join(library, "steamapps/compatdata");
    if (!IsNewFolder(compatdata, seenCompatdata_)) return;
    for (const std::string& id : PrefixIds(compatdata, budget_))
      prefixes_.push_back({Join(Join(compatdata, id), "pfx"), kProtonUser});
  }

  TEntryBudget budget_;
  std::set<TFolderId> seenRoots_, seenCompatdata_;
  std::vector<TPrefix> prefixes_;
};

// The Wine prefix of env ($WINEPREFIX, else ~/.wine) with its user, when
// there is one to look in.
std::optional<TPrefix> WinePrefix(const TWineEnvironment& env) {
  const std::string path =
      IsAbsolute(env.WinePrefix) ? env.WinePrefix : (env.Home.empty() ? std::string() : Join(env.Home, ".wine"));
  if (path.empty() || env.User.empty() || env.User.find('/') != std::string::npos) return std::nullopt;
  return TPrefix{path, env.User};
}

// Every prefix a Windows game may run in: the Wine prefix, then Proton's.
std::vector<TPrefix> Prefixes(const TWineEnvironment& env) {
  std::vector<TPrefix> prefixes;
  if (std::optional<TPrefix> wine = WinePrefix(env)) prefixes.push_back(std::move(*wine));
  for (TPrefix& prefix : TProtonSearch().Run(env.Home)) prefixes.push_back(std::move(prefix));
  return prefixes;
}

// The desktop's documents folder: user-dirs.dirs's, else ~/Documents.
std::string DesktopDocuments(const TWineEnvironment& env) {
  if (env.Home.empty()) return {};
  const std::string config = IsAbsolute(env.XdgConfigHome) ? env.XdgConfigHome : Join(env.Home, ".config");
  const std::string documents = XdgDocumentsDir(ReadConfigFile(Join(config, "user-dirs.dirs")), env.Home);
  return documents.empty() ? Join(env.Home, "Documents") : documents;
}

std::string UserFolder(const TPrefix& prefix) { return Join(prefix.Path, "drive_c/users/" + prefix.User); }

// The base folders to try, in order, whether or not they exist: every
// prefix's Saved Games, then the desktop's documents and every prefix's.
std::vector<std::string> CandidateBases(const std::vector<TPrefix>& prefixes, const std::string& desktopDocuments) {
  std::vector<std::string> candidates;
  candidates.reserve(prefixes.size() * 3 + 1);
  for (const TPrefix& prefix : prefixes) candidates.push_back(Join(UserFolder(prefix), "Saved Games"));
  candidates.push_back(desktopDocuments);
  for (const TPrefix& prefix : prefixes) {
    const std::string user = UserFolder(prefix);
    candidates.push_back(Join(user, "Documents"));
    candidates.push_back(Join(user, "My Documents"));
  }
  return candidates;
}

// The candidates that are existing directories, each folder at its first
// place only.
std::vector<std::string> ExistingOncePerFolder(std::vector<std::string> candidates) {
  std::vector<std::string> bases;
  std::set<TFolderId> seen;
  for (std::string& candidate : candidates)
    if (IsNewFolder(candidate, seen)) bases.push_back(std::move(candidate));
  return bases;
}

std::string_view WithoutLeadingBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  return text;
}

// The quoted value that starts text, unquoted as the shell that sources
// user-dirs.dirs would (a backslash quotes the character after it); nothing
// when text holds no closed quotes.
std::optional<std::string> ShellQuoted(std::string_view text) {
  if (text.empty() || text.front() != '"') return std::nullopt;
  std::string value;
  for (std::size_t i = 1; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size()) {
      value += text[++i];
    } else if (text[i] == '"') {
      return value;
    } else {
      value += text[i];
    }
  }
  return std::nullopt;
}

// The value of one line of user-dirs.dirs when it sets XDG_DOCUMENTS_DIR.
std::optional<std::string> DocumentsValue(std::string_view line) {
  constexpr std::string_view kKey = "XDG_DOCUMENTS_DIR";
  line = WithoutLeadingBlanks(line);
  if (!StartsWith(line, kKey)) return std::nullopt;
  line = WithoutLeadingBlanks(line.substr(kKey.size()));
  if (line.empty() || line.front() != '=') return std::nullopt;
  return ShellQuoted(WithoutLeadingBlanks(line.substr(1)));
}

std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// The folder a XDG_DOCUMENTS_DIR value names, "$HOME" standing for home: an
// empty text for "$HOME/" (the folder switched off), nothing for a value
// that names no folder (a relative one, which the file may not hold).
std::optional<std::string> DocumentsFolder(const std::string& value, const std::string& home) {
  std::string path;
  if (value == "$HOME" || StartsWith(value, "$HOME/")) {
    if (home.empty()) return std::nullopt;
    path = home + value.substr(5);
  } else if (IsAbsolute(value)) {
    path = value;
  } else {
    return std::nullopt;
  }
  path = WithoutTrailingSlashes(std::move(path));
  return path == WithoutTrailingSlashes(home) ? std::string() : path;
}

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
    if (!IsDecimal(entry.Key)) continue;
    if (!entry.IsBlock) {
      paths.push_back(entry.Value);
    } else if (const TKeyValue* path = entry.Find("path"); path && !path->IsBlock) {
      paths.push_back(path->Value);
    }
  }
  return paths;
}

std::string XdgDocumentsDir(std::string_view userDirsText, const std::string& home) {
  // The file is sourced by a shell, so the last line that sets the folder
  // holds.
  std::string found;
  std::size_t lineStart = 0;
  while (lineStart < userDirsText.size()) {
    std::size_t lineEnd = userDirsText.find('\n', lineStart);
    if (lineEnd == std::string_view::npos) lineEnd = userDirsText.size();
    const std::string_view line = userDirsText.substr(lineStart, lineEnd - lineStart);
    lineStart = lineEnd + 1;
    if (const std::optional<std::string> value = DocumentsValue(line))
      if (std::optional<std::string> folder = DocumentsFolder(*value, home)) found = std::move(*folder);
  }
  return found;
}

std::vector<std::string> SaveGameBasesFor(const TWineEnvironment& env) {
  return ExistingOncePerFolder(CandidateBases(Prefixes(env), DesktopDocuments(env)));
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
