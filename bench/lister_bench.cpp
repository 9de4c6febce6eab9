// pellomar-bench-lister [--rounds N] [--before PATH] [--cli PATH] [FOLDER...]
//
// Times the whole lister process, pellomar-cli with its output thrown away,
// against the bare limits on the same files, all in one run, alternating
// (the N-thread limit also as a bare process of its own, started the same
// way, pellomar-bench-limit-process):
// the N-thread limit (one thread pinned to each processor this process may
// run on; run it under taskset to choose them) against the lister with its
// default workers, and the one-thread limit against the lister with
// --jobs 1, for JSON; the table with --jobs 1 against JSON with --jobs 1.
// With --before, a second lister (an earlier build) is timed in the same
// rounds, so that figures before and after come from the same machine
// state. Without FOLDER it writes the standard folders into a temporary
// folder: 200 saves of 384 x 216 and 50 of 1920 x 1080, each with 1 MiB
// after the progress block, 10,000 of 64 x 36 and 20 of 64 x 36 with 16 KiB
// after it. It prints medians and ratios, each beside the ratio aimed at,
// and asserts nothing.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "BareLimit.h"
#include "Figures.h"
#include "SaveFolders.h"
#include "ScratchFolder.h"

namespace fs = std::filesystem;
using bench::Median;

namespace {

using Clock = std::chrono::steady_clock;

// Runs the lister on dir with the arguments given, its output thrown away;
// gives its wall time in milliseconds, or -1 when it failed. Started by
// posix_spawn, which shares this process's memory until the exec, so that
// the time does not grow with what this process holds.
double ListerMilliseconds(const std::string& path, const std::vector<std::string>& args, const std::string& dir) {
  std::vector<char*> argv{const_cast<char*>(path.c_str())};
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(const_cast<char*>(dir.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  std::fflush(nullptr);
  const auto start = Clock::now();
  pid_t child = 0;
  const int spawned = posix_spawn(&child, path.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Writes a folder in a child process, so that the memory of building the
// saves stays out of this one.
void WriteFolder(const fs::path& dir, const bench::FolderPlan& plan) {
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("cannot start a process to write " + dir.string());
  if (child == 0) {
    int code = 0;
    try {
      bench::WriteSaveFolder(dir, plan);
    } catch (...) {
      code = 1;
    }
    _exit(code);
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw std::runtime_error("cannot write the saves into " + dir.string());
}

// One thing timed: its name and how to time it once.
struct TTimed {
  std::string Name;
  std::function<double()> Once;
  std::vector<double> Times;
};

// goal 0: no ratio is aimed at.
void PrintRatio(const char* what, double value, double limit, const char* limitName, double goal) {
  const double ratio = value / limit;
  std::printf("  %-44s %9.2f ms  %-22s %9.2f ms  ratio %.3f", what, value, limitName, limit, ratio);
  if (goal > 0)
    std::printf("  (aim %.2f: %s)\n", goal, ratio <= goal ? "met" : "not met");
  else
    std::printf("\n");
}

void MeasureFolder(const std::string& title, const std::string& dir, int rounds, const std::string& cli,
                   const std::string& before, bool tiny) {
  const auto files = bench::ListPrefixes(dir);
  std::size_t largest = 0;
  for (const auto& file : files) largest = std::max(largest, file.Prefix);
  std::printf("\n%s: %zu saves\n", title.c_str(), files.size());
  if (files.empty()) return;
  const std::vector<int> processors = bench::AllowedProcessors();
  bench::BareLimit one(largest);
  bench::ParallelBareLimit many(processors, largest);

  const std::vector<std::string> json{"--json"}, jsonOne{"--json", "--jobs", "1"}, tableOne{"--jobs", "1"};
  std::vector<TTimed> timed;
  timed.push_back({"N-thread limit", [&] { return many.Run(files); }, {}});
  timed.push_back({"one-thread limit",
                   [&] {
                     const auto start = Clock::now();
                     for (const auto& file : files) one.Inflate(file);
                     return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
                   },
                   {}});
  const auto lister = [&](const std::string& path, const std::vector<std::string>& args) {
    return [&path, args, &dir] { return ListerMilliseconds(path, args, dir); };
  };
  timed.push_back({"json", lister(cli, json), {}});
  timed.push_back({"json1", lister(cli, jsonOne), {}});
  timed.push_back({"table1", lister(cli, tableOne), {}});
  if (!before.empty()) {
    timed.push_back({"before json", lister(before, json), {}});
    timed.push_back({"before json1", lister(before, jsonOne), {}});
    timed.push_back({"before table1", lister(before, tableOne), {}});
  }
  // The N-thread limit as a bare process started the same way, on a list of
  // the same files.
  const std::string list =
      (fs::temp_directory_path() / ("pellomar-bench-limit-" + std::to_string(getpid()) + ".list")).string();
  {
    std::ofstream out(list);
    for (const auto& file : files) out << file.Prefix << ' ' << file.Path << '\n';
  }
  const std::size_t processIndex = timed.size();
  // The list stands where the lister is given its folder.
  timed.push_back({"limit process", [&list] { return ListerMilliseconds(PELLOMAR_LIMIT_PROCESS_PATH, {}, list); }, {}});
  for (TTimed& t : timed) t.Once();  // warm-up
  for (int r = 0; r < rounds; ++r)
    for (std::size_t k = 0; k < timed.size(); ++k) {
      TTimed& t = timed[(std::size_t(r) + k) % timed.size()];
      t.Times.push_back(t.Once());
    }
  std::vector<double> medians;
  for (const TTimed& t : timed) {
    if (std::find(t.Times.begin(), t.Times.end(), -1.0) != t.Times.end())
      std::printf("  %s FAILED in a round\n", t.Name.c_str());
    medians.push_back(Median(t.Times));
  }
  const double limitN = medians[0], limit1 = medians[1];
  const std::string nName = std::to_string(processors.size()) + "-thread limit";
  // A folder of a few saves is timed as a whole against the limit alone.
  const bool few = files.size() <= 20;
  const double parallelGoal = few ? 2.0 : (processors.size() <= 2 ? 1.10 : 1.25);
  const double oneGoal = few ? 0 : (tiny ? 1.12 : 1.08);
  const double tableGoal = few ? 0 : 1.05;
  std::printf("  medians of %d rounds, alternating\n", rounds);
  PrintRatio("lister --json, default workers", medians[2], limitN, nName.c_str(), parallelGoal);
  PrintRatio("lister --json --jobs 1", medians[3], limit1, "one-thread limit", oneGoal);
  PrintRatio("lister table --jobs 1", medians[4], medians[3], "--json --jobs 1", tableGoal);
  // Both whole processes: the lister's start beside a bare program's.
  PrintRatio("lister --json, default workers", medians[2], medians[processIndex], (nName + " process").c_str(),
             few ? parallelGoal : 0);
  if (!before.empty()) {
    PrintRatio("before: lister --json, default workers", medians[5], limitN, nName.c_str(), parallelGoal);
    PrintRatio("before: lister --json --jobs 1", medians[6], limit1, "one-thread limit", oneGoal);
    PrintRatio("before: lister table --jobs 1", medians[7], medians[6], "--json --jobs 1", tableGoal);
  }
  std::remove(list.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = 11;
  std::string cli = PELLOMAR_CLI_PATH;
  std::string before;
  std::vector<std::string> folders;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--rounds" && i + 1 < argc) {
      rounds = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "--cli" && i + 1 < argc) {
      cli = argv[++i];
    } else if (arg == "--before" && i + 1 < argc) {
      before = argv[++i];
    } else if (!arg.empty() && arg[0] != '-') {
      folders.push_back(arg.back() == '/' ? arg : arg + '/');
    } else {
      std::fprintf(stderr, "usage: %s [--rounds N] [--before PATH] [--cli PATH] [FOLDER...]\n", argv[0]);
      return 2;
    }
  }
  std::printf("Machine: %s; this run may use %zu processors\n", bench::CpuModel().c_str(),
              bench::AllowedProcessors().size());
  std::printf("The lister as a whole process, output to /dev/null, files in the page cache.\n");
  if (!folders.empty()) {
    for (const std::string& folder : folders) MeasureFolder(folder, folder, rounds, cli, before, false);
    return 0;
  }
  return bench::InScratchFolder(argv[0], "pellomar-bench-lister", [&](const fs::path& root) {
    struct TCase {
      const char* Title;
      bench::FolderPlan Plan;
      bool Tiny;
    };
    const TCase cases[] = {
        {"200 saves of 384 x 216, 1 MiB after the progress block", {200, 384, 216, std::size_t(1) << 20}, false},
        {"50 saves of 1920 x 1080, 1 MiB after the progress block", {50, 1920, 1080, std::size_t(1) << 20}, false},
        {"10,000 saves of 64 x 36, 16 KiB after the progress block", {10000, 64, 36, std::size_t(16) << 10}, true},
        {"20 saves of 64 x 36, 16 KiB after the progress block", {20, 64, 36, std::size_t(16) << 10}, true},
    };
    for (const TCase& c : cases) {
      const fs::path dir = root / "case";
      WriteFolder(dir, c.Plan);
      MeasureFolder(c.Title, dir.string() + "/", rounds, cli, before, c.Tiny);
      fs::remove_all(dir);
    }
  });
}
