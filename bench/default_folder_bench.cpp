// pellomar-bench-default-folder [--rounds N] [--skip-roots] [--homes DIR]
//
// Times the search for the default save folder (the base folders of the Wine
// and Proton prefixes and FindDefaultSavePathIn over them) on home folders
// built to make it work as hard as it can, each search in a child process,
// and prints the median time, the bases found and the child's peak memory:
//   1. one libraryfolders.vdf naming 256 libraries whose steamapps folders
//      are links to one, whose compatdata holds 10,000 prefixes;
//   2. seven Steam roots, each a folder of its own with that
//      libraryfolders.vdf (--skip-roots leaves it out, for a search whose
//      cost multiplies with the roots);
//   3. those 10,000 prefixes in the one library of one root.
// Every prefix has its Saved Games, Documents and My Documents folders, and
// the game's folder is in the desktop's documents folder, so that every
// base is resolved and the probe runs through all Saved Games ones first.
// Writing the homes takes minutes on a slow disk: --homes DIR writes them
// into DIR once and keeps them there for the next runs. It prints figures
// only and asserts nothing.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "Figures.h"
#include "platform/wine_savedgames.h"
#include "savedata/DefaultSavePath.h"

namespace fs = std::filesystem;

namespace {

constexpr int kLibraries = 256;
constexpr int kPrefixes = 10000;

// A steamapps folder whose compatdata holds kPrefixes full prefixes.
void WriteSharedSteamapps(const fs::path& steamapps) {
  for (int id = 1; id <= kPrefixes; ++id) {
    const fs::path user = steamapps / "compatdata" / std::to_string(id) / "pfx/drive_c/users/steamuser";
    for (const char* base : {"Saved Games", "Documents", "My Documents"}) fs::create_directories(user / base);
  }
}

// libraryfolders.vdf naming kLibraries libraries below dir.
std::string LibraryFolders(const fs::path& dir) {
  std::string text = "\"libraryfolders\"\n{\n";
  for (int i = 0; i < kLibraries; ++i)
    text += "\t\"" + std::to_string(i) + "\"\n\t{\n\t\t\"path\"\t\t\"" + (dir / ("lib" + std::to_string(i))).string() +
            "\"\n\t}\n";
  return text + "}\n";
}

// A home folder with the game's folder in its documents.
fs::path NewHome(const fs::path& dir, const char* name) {
  const fs::path home = dir / name;
  fs::create_directories(home / "Documents/Vorda/SaveGames");
  return home;
}

struct TCase {
  const char* Name;
  fs::path Home;
};

// Writes the homes into dir, unless a run before has written them all.
void WriteHomes(const fs::path& dir) {
  if (fs::exists(dir / "written")) return;
  const fs::path shared = dir / "shared/steamapps";
  WriteSharedSteamapps(shared);
  for (int i = 0; i < kLibraries; ++i) {
    fs::create_directories(dir / ("lib" + std::to_string(i)));
    fs::create_directory_symlink(shared, dir / ("lib" + std::to_string(i)) / "steamapps");
  }
  const std::string vdf = LibraryFolders(dir);

  const fs::path oneRoot = NewHome(dir, "one-root");
  fs::create_directories(oneRoot / platform::kSteamRoots[0] / "steamapps");
  std::ofstream(oneRoot / platform::kSteamRoots[0] / "steamapps/libraryfolders.vdf") << vdf;

  const fs::path sevenRoots = NewHome(dir, "seven-roots");
  for (const char* root : platform::kSteamRoots) {
    fs::create_directories(sevenRoots / root / "steamapps");
    std::ofstream(sevenRoots / root / "steamapps/libraryfolders.vdf") << vdf;
  }

  const fs::path oneLibrary = NewHome(dir, "one-library");
  fs::create_directories(oneLibrary / platform::kSteamRoots[0]);
  fs::create_directory_symlink(shared, oneLibrary / platform::kSteamRoots[0] / "steamapps");
  std::ofstream(dir / "written") << "";
}

std::vector<TCase> Cases(const fs::path& dir, bool withRoots) {
  std::vector<TCase> cases{{"256 libraries sharing 10,000 prefixes, one root", dir / "one-root"}};
  if (withRoots) cases.push_back({"the same in 7 roots", dir / "seven-roots"});
  cases.push_back({"10,000 prefixes in one library", dir / "one-library"});
  return cases;
}

struct TFigures {
  double Seconds = -1;
  long PeakKiB = -1;
  std::size_t Bases = 0;
  bool Found = false;
};

// One search for home in a child process.
TFigures SearchInChild(const fs::path& home) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return {};
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) return {};
  if (child == 0) {
    close(pipeFds[0]);
    platform::TWineEnvironment env;
    env.Home = home.string();
    env.User = "alice";
    const auto start = std::chrono::steady_clock::now();
    const std::vector<std::string> bases = platform::SaveGameBasesFor(env);
    platform::TNativeString found;
    TFigures figures;
    figures.Found = FindDefaultSavePathIn(bases, found);
    figures.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    figures.Bases = bases.size();
    const bool written = write(pipeFds[1], &figures, sizeof figures) == ssize_t(sizeof figures);
    _exit(written ? 0 : 1);
  }
  close(pipeFds[1]);
  TFigures figures;
  const bool read = ::read(pipeFds[0], &figures, sizeof figures) == ssize_t(sizeof figures);
  close(pipeFds[0]);
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || !read) return {};
  figures.PeakKiB = usage.ru_maxrss;
  return figures;
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = 5;
  bool withRoots = true;
  fs::path dir;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc) {
      rounds = std::max(1, std::atoi(argv[++i]));
    } else if (std::strcmp(argv[i], "--skip-roots") == 0) {
      withRoots = false;
    } else if (std::strcmp(argv[i], "--homes") == 0 && i + 1 < argc) {
      dir = argv[++i];
    } else {
      std::fprintf(stderr, "usage: pellomar-bench-default-folder [--rounds N] [--skip-roots] [--homes DIR]\n");
      return 2;
    }
  }
  const bool keep = !dir.empty();
  if (!keep) dir = fs::temp_directory_path() / ("pellomar-bench-default-" + std::to_string(std::random_device()()));
  std::printf("Default save folder search, %s, medians of %d rounds\n", bench::CpuModel().c_str(), rounds);
  int code = 0;
  try {
    WriteHomes(dir);
    const std::vector<TCase> cases = Cases(dir, withRoots);
    // What a child that searches nothing takes, to compare the peaks with.
    const TFigures idle = SearchInChild(dir / "no-such-home");
    std::printf("%-52s %10s %8s %12s\n", "home folder", "time", "bases", "peak memory");
    std::printf("%-52s %10s %8s %9.1f MiB\n", "(none: the child's own memory)", "", "", double(idle.PeakKiB) / 1024);
    for (const TCase& c : cases) {
      std::vector<double> seconds;
      TFigures last;
      for (int round = 0; round < rounds; ++round) {
        last = SearchInChild(c.Home);
        if (last.Seconds < 0) break;
        seconds.push_back(last.Seconds);
      }
      if (seconds.empty()) {
        std::printf("%-52s failed\n", c.Name);
        code = 1;
        continue;
      }
      std::printf("%-52s %8.1f ms %8zu %9.1f MiB%s\n", c.Name, bench::Median(seconds) * 1000, last.Bases,
                  double(last.PeakKiB) / 1024, last.Found ? "" : " (the game's folder not found)");
      std::fflush(stdout);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "pellomar-bench-default-folder: %s\n", e.what());
    code = 1;
  }
  std::error_code ignored;
  if (!keep) fs::remove_all(dir, ignored);
  return code;
}
