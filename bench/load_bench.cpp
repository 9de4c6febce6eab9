// pellomar-bench-load [--rounds N] [--lister PATH [--lister-without-jobs]] [FOLDER]
//
// Times TVordaSaves::LoadFromDirectory (a), with its default of one worker
// per processor this process may run on (run it under taskset to choose
// them), against the bare zlib limit (b) on the same files, on one thread,
// in one run, alternating, and prints both medians, their ratio, the
// inflated megabytes per second and the peak memory of one load. (b') is the
// bare limit writing into new memory for each file, as records must, which
// shows how much of (a) - (b) is the price of that memory. With --lister it
// also times the whole lister process, pellomar-cli --json --jobs 1 FOLDER
// with its output thrown away, (c), against (b), also in processor time
// (user and system), which a machine shared with other work changes far less
// than wall time; and it gives the lister's peak memory with --jobs 1 and
// with its default (--lister-without-jobs: a lister that has no --jobs, run
// as it is). Without FOLDER it writes the standard
// folders into a temporary folder: 200 saves of 384 x 216 and 50 saves of
// 1920 x 1080, each with 1 MiB of body after the progress block, and 10,000
// saves of 64 x 36 with 16 KiB after it; then 20 saves with 1 MiB against
// 50 MiB of it, which must cost the same. It prints figures only and asserts
// nothing.
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "BareLimit.h"
#include "Figures.h"
#include "SaveFolders.h"
#include "ScratchFolder.h"
#include "platform/bitmap.h"
#include "savedata/VordaSaves.h"

namespace fs = std::filesystem;
using bench::CpuModel;
using bench::Median;

namespace {

using Clock = std::chrono::steady_clock;

// The processors this process may run on, as the loader counts them.
unsigned AvailableProcessors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  return sched_getaffinity(0, sizeof set, &set) == 0 ? unsigned(CPU_COUNT(&set)) : std::thread::hardware_concurrency();
}

// Bytes this process has read through read() so far.
std::uint64_t BytesRead() {
  std::ifstream io("/proc/self/io");
  std::string key;
  std::uint64_t value = 0;
  while (io >> key >> value)
    if (key == "rchar:") return value;
  return 0;
}

// Runs work in a child process and gives the child's peak resident memory in
// KiB. The child starts from this process's pages, so an idle child gives the
// base to compare with.
long PeakOfChild(const std::function<void()>& work) {
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    int code = 0;
    try {
      work();
    } catch (...) {
      code = 1;
    }
    _exit(code);
  }
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return usage.ru_maxrss;
}

// Writes a folder in a child process, so that the memory of building the
// saves never counts in this process's peak.
void WriteFolder(const fs::path& dir, const bench::FolderPlan& plan) {
  if (PeakOfChild([&] { bench::WriteSaveFolder(dir, plan); }) < 0)
    throw std::runtime_error("cannot write the saves into " + dir.string());
}

double LoadMilliseconds(const std::string& dir, std::int32_t* count = nullptr, std::int32_t* complete = nullptr) {
  auto saves = std::make_unique<TVordaSaves>();
  const auto start = Clock::now();
  saves->LoadFromDirectory(dir);
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  if (count) *count = saves->Count();
  if (complete) {
    *complete = 0;
    for (std::int32_t i = 0; i < saves->Count(); ++i)
      if (saves->Items(i).Screenshot && saves->Items(i).Chapter != 0) ++*complete;
  }
  return ms;  // the records are destroyed after the clock stopped
}

// Processor time this process has taken so far, user and system, in
// milliseconds.
double ProcessorMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

double LimitMilliseconds(bench::BareLimit& limit, const std::vector<bench::PrefixFile>& files, bool* ok = nullptr,
                         double* processor = nullptr) {
  const double processorStart = ProcessorMilliseconds();
  const auto start = Clock::now();
  bool all = true;
  for (const auto& file : files) all = limit.Inflate(file) && all;
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  if (ok) *ok = all;
  if (processor) *processor = ProcessorMilliseconds() - processorStart;
  return ms;
}

// The bare limit once more, but each prefix goes into memory of its own, got
// as a record's screenshot gets it and kept until the load is over, as the
// records keep theirs. What this adds to (b) is the price of memory the
// process did not have yet, which the records cannot avoid.
double FreshLimitMilliseconds(bench::BareLimit& limit, const std::vector<bench::PrefixFile>& files) {
  std::vector<std::unique_ptr<platform::TBitmap>> memory;
  memory.reserve(files.size());
  const auto start = Clock::now();
  for (const auto& file : files) {
    memory.push_back(platform::TBitmap::Create(1, -std::int64_t((file.Prefix + 3) / 4)));
    if (memory.back()) limit.InflateInto(file, memory.back()->Pixels());
  }
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double MiB(long kib) { return double(kib) / 1024; }

// The lister to time, and whether it takes --jobs.
struct Lister {
  std::string Path;
  bool TakesJobs = true;
};

// Runs the lister on dir as a whole process, its output thrown away; gives
// its wall time in milliseconds and its peak memory in KiB (-1 on failure).
double ListerMilliseconds(const Lister& lister, const std::string& dir, const char* jobs, long* peak = nullptr,
                          double* processor = nullptr) {
  std::fflush(nullptr);
  const auto start = Clock::now();
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    std::freopen("/dev/null", "w", stdout);
    if (lister.TakesJobs && jobs)
      execl(lister.Path.c_str(), lister.Path.c_str(), "--json", "--jobs", jobs, dir.c_str(), nullptr);
    else
      execl(lister.Path.c_str(), lister.Path.c_str(), "--json", dir.c_str(), nullptr);
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  if (peak) *peak = usage.ru_maxrss;
  if (processor)
    *processor = (double(usage.ru_utime.tv_sec) + double(usage.ru_stime.tv_sec)) * 1e3 +
                 (double(usage.ru_utime.tv_usec) + double(usage.ru_stime.tv_usec)) / 1e3;
  return ms;
}

void CompareWithLimit(const std::string& title, const std::string& dir, int rounds, const Lister* lister) {
  const auto files = bench::ListPrefixes(dir);
  std::size_t total = 0, largest = 0;
  for (const auto& file : files) {
    total += file.Prefix;
    largest = std::max(largest, file.Prefix);
  }
  std::printf("\n%s\n", title.c_str());
  if (files.empty()) {
    std::printf("  no readable saves\n");
    return;
  }
  std::printf("  %zu saves, %.1f MB inflated per load (prefix up to the progress block)\n", files.size(),
              double(total) / 1e6);

  // Peaks first, while this process is still small.
  const long idle = PeakOfChild([] {});
  const long peakLoad = PeakOfChild([&] { LoadMilliseconds(dir); });
  const long peakLimit = PeakOfChild([&] {
    bench::BareLimit limit(largest);
    LimitMilliseconds(limit, files);
  });

  bench::BareLimit limit(largest);
  std::int32_t count = 0, complete = 0;
  bool limitOk = false;
  LoadMilliseconds(dir, &count, &complete);  // warm-up, and a check of the records
  LimitMilliseconds(limit, files, &limitOk);
  long listerPeakOne = -1, listerPeakDefault = -1;
  if (lister) {
    ListerMilliseconds(*lister, dir, "1", &listerPeakOne);
    ListerMilliseconds(*lister, dir, nullptr, &listerPeakDefault);
  }
  std::vector<double> load, bare, fresh, whole;
  // Processor time of (b) and (c): what they cost whatever else the machine
  // runs, which a shared machine's wall times do not show.
  std::vector<double> bareProcessor, wholeProcessor;
  const int kinds = lister ? 4 : 3;
  for (int r = 0; r < rounds; ++r) {
    // Rotate which goes first, so that none always runs on a warmer cache.
    for (int k = 0; k < kinds; ++k) {
      switch ((r + k) % kinds) {
        case 0: load.push_back(LoadMilliseconds(dir)); break;
        case 1: bare.push_back(LimitMilliseconds(limit, files, nullptr, &bareProcessor.emplace_back())); break;
        case 2: fresh.push_back(FreshLimitMilliseconds(limit, files)); break;
        default: whole.push_back(ListerMilliseconds(*lister, dir, "1", nullptr, &wholeProcessor.emplace_back())); break;
      }
    }
  }
  const double a = Median(load), b = Median(bare), f = Median(fresh);
  std::printf("  records: %d, complete: %d; bare limit read every prefix: %s\n", count, complete,
              limitOk ? "yes" : "NO");
  std::printf("  (a) LoadFromDirectory  median %9.2f ms  (min %9.2f)  %7.1f MB/s\n", a,
              *std::min_element(load.begin(), load.end()), double(total) / 1e3 / a);
  std::printf("  (b) bare zlib limit    median %9.2f ms  (min %9.2f)  %7.1f MB/s\n", b,
              *std::min_element(bare.begin(), bare.end()), double(total) / 1e3 / b);
  std::printf(
      "  (b') the same into new memory per file, kept like the records':\n"
      "                         median %9.2f ms  (min %9.2f)  %7.1f MB/s\n",
      f, *std::min_element(fresh.begin(), fresh.end()), double(total) / 1e3 / f);
  std::printf("  ratio (a)/(b): %.3f   (a)/(b'): %.3f   speed-up (b)/(a): %.2f   (%d rounds each, alternating)\n",
              a / b, a / f, b / a, rounds);
  if (lister) {
    const double c = Median(whole);
    std::printf("  (c) lister process, --jobs 1, median %9.2f ms  (min %9.2f);  (c)/(b): %.3f\n", c,
                *std::min_element(whole.begin(), whole.end()), c / b);
    std::printf("      in processor time (user + system): (c) median %9.2f ms, (b) median %9.2f ms;  (c)/(b): %.3f\n",
                Median(wholeProcessor), Median(bareProcessor), Median(wholeProcessor) / Median(bareProcessor));
    std::printf("  peak RSS of the lister: --jobs 1 %.1f MiB, default jobs %.1f MiB\n", MiB(listerPeakOne),
                MiB(listerPeakDefault));
  }
  std::printf("  peak RSS of one load: (a) %.1f MiB, (b) %.1f MiB, idle child %.1f MiB\n", MiB(peakLoad),
              MiB(peakLimit), MiB(idle));
}

void CompareTails(const fs::path& root, int rounds) {
  constexpr std::uint32_t kCount = 20;
  const fs::path small = root / "tail-1MiB", large = root / "tail-50MiB";
  WriteFolder(small, {kCount, 384, 216, std::size_t(1) << 20});
  WriteFolder(large, {kCount, 384, 216, std::size_t(50) << 20});
  const std::string smallDir = small.string() + "/", largeDir = large.string() + "/";

  std::printf("\n%u saves of 384 x 216: 1 MiB against 50 MiB of body after the progress block\n", kCount);
  std::uint64_t before = BytesRead();
  LoadMilliseconds(smallDir);
  const std::uint64_t readSmall = BytesRead() - before;
  before = BytesRead();
  LoadMilliseconds(largeDir);
  const std::uint64_t readLarge = BytesRead() - before;
  std::vector<double> timesSmall, timesLarge;
  for (int r = 0; r < rounds; ++r) {
    if (r % 2 == 0) {
      timesSmall.push_back(LoadMilliseconds(smallDir));
      timesLarge.push_back(LoadMilliseconds(largeDir));
    } else {
      timesLarge.push_back(LoadMilliseconds(largeDir));
      timesSmall.push_back(LoadMilliseconds(smallDir));
    }
  }
  const double s = Median(timesSmall), l = Median(timesLarge);
  std::printf("  file size: %.1f MB against %.1f MB\n", double(fs::file_size(small / "save_00000.save")) / 1e6,
              double(fs::file_size(large / "save_00000.save")) / 1e6);
  std::printf("  (a) 1 MiB tails   median %8.2f ms, read %7.1f KiB per file\n", s, double(readSmall) / 1024 / kCount);
  std::printf("  (a) 50 MiB tails  median %8.2f ms, read %7.1f KiB per file\n", l, double(readLarge) / 1024 / kCount);
  std::printf("  ratio 50 MiB / 1 MiB: %.3f\n", l / s);
  fs::remove_all(small);
  fs::remove_all(large);
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = 15;
  std::string folder;
  Lister lister;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--rounds" && i + 1 < argc) {
      rounds = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "--lister" && i + 1 < argc) {
      lister.Path = argv[++i];
    } else if (arg == "--lister-without-jobs") {
      lister.TakesJobs = false;
    } else if (!arg.empty() && arg[0] != '-' && folder.empty()) {
      folder = arg;
    } else {
      std::fprintf(stderr, "usage: %s [--rounds N] [--lister PATH [--lister-without-jobs]] [FOLDER]\n", argv[0]);
      return 2;
    }
  }

  std::printf("Machine: %u processors, %s; zlib %s; this run may use %u of them\n", std::thread::hardware_concurrency(),
              CpuModel().c_str(), zlibVersion(), AvailableProcessors());
  std::printf("Times are of loads from the page cache; MB = 10^6 bytes of inflated output.\n");

  if (!folder.empty()) {
    if (folder.back() != '/') folder += '/';
    CompareWithLimit(folder, folder, rounds, lister.Path.empty() ? nullptr : &lister);
    return 0;
  }

  return bench::InScratchFolder(argv[0], "pellomar-bench", [&](const fs::path& root) {
    struct Case {
      const char* Title;
      bench::FolderPlan Plan;
    };
    const Case cases[] = {
        {"200 saves of 384 x 216, 1 MiB after the progress block", {200, 384, 216, std::size_t(1) << 20}},
        {"50 saves of 1920 x 1080, 1 MiB after the progress block", {50, 1920, 1080, std::size_t(1) << 20}},
        {"10,000 saves of 64 x 36, 16 KiB after the progress block", {10000, 64, 36, std::size_t(16) << 10}},
    };
    for (const Case& c : cases) {
      const fs::path dir = root / "case";
      WriteFolder(dir, c.Plan);
      CompareWithLimit(c.Title, dir.string() + "/", rounds, lister.Path.empty() ? nullptr : &lister);
      fs::remove_all(dir);
    }
    CompareTails(root, rounds);
  });
}
