// pellomar-bench-win32window [--rounds N] [--part load|memory] [CACHE]
//
// The Windows window, run where it runs (under Wine on the build machine).
// Prints, as medians of N rounds (3 by default):
// - load to rows per row on 10,000 and on 100,000 tiny saves: a whole load
//   cycle (the first one and then F5), from its start until the load has
//   ended, the rows are in the list and the list has been painted;
// - at 100,000, each column's sort both ways through lstMainColumnClick,
//   until the list has been painted again, and the slowest of them;
// - with --part memory (a process of its own, so that nothing else counts
//   towards its peak): the peak memory of the window on 300 saves of
//   1920 x 1080 after every one of them has been previewed, and how many
//   showed their screenshot.
// The folders are written once into CACHE (by default a folder under the
// system's temporary folder) and kept for later runs. Figures only.
#include <windows.h>
// After windows.h:
#include <psapi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Figures.h"
#include "SaveFolders.h"
#include "platform/win32_scoped.h"
#include "win32window/MainForm.h"

namespace {

namespace fs = std::filesystem;
using TClock = std::chrono::steady_clock;

double Milliseconds(TClock::duration span) { return std::chrono::duration<double, std::milli>(span).count(); }

// A folder of plan's saves under cache, written unless it is there whole.
fs::path Folder(const fs::path& cache, const bench::FolderPlan& plan) {
  const fs::path folder = cache / ("v1-" + std::to_string(plan.Count) + "-" + std::to_string(plan.Width) + "x" +
                                   std::to_string(plan.Height));
  const fs::path done = folder / "complete";
  if (!fs::exists(done)) {
    std::printf("writing %u saves of %d x %d into %s\n", plan.Count, plan.Width, plan.Height, folder.string().c_str());
    std::fflush(stdout);
    bench::WriteSaveFolder(folder, plan);
    std::FILE* mark = _wfopen(done.c_str(), L"wb");
    if (mark) std::fclose(mark);
  }
  return folder;
}

void Pump(win32window::TfrmMain& form) {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (form.PreTranslateMessage(message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

void PumpUntil(win32window::TfrmMain& form, const std::function<bool()>& done) {
  while (!done()) {
    Pump(form);
    if (!done()) MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
  }
  Pump(form);
}

void Paint(win32window::TfrmMain& form) {
  RedrawWindow(form.Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

std::unique_ptr<win32window::TfrmMain> OpenWindow(const fs::path& folder) {
  auto form = std::make_unique<win32window::TfrmMain>(std::vector<std::wstring>{L"pellomar.exe", folder.native()});
  ShowWindow(form->Handle(), SW_SHOW);
  return form;
}

void LoadAndSort(const fs::path& cache, int rounds) {
  for (const std::uint32_t count : {10000u, 100000u}) {
    const fs::path folder = Folder(cache, {count, 16, 9, 0});
    std::vector<double> loads;
    const TClock::time_point opened = TClock::now();
    auto form = OpenWindow(folder);
    for (int round = 0; round < rounds; ++round) {
      const TClock::time_point start = round == 0 ? opened : TClock::now();
      if (round > 0) form->Cycle().Reload();
      PumpUntil(*form, [&] { return form->LoadsCompleted() > round; });
      Paint(*form);
      loads.push_back(Milliseconds(TClock::now() - start));
    }
    const int rows = form->Cycle().List().Count();
    const double load = bench::Median(loads);
    std::printf("%6d saves: load to rows %8.1f ms, %6.2f us per row (median of %d; first %.1f ms)\n", rows, load,
                1000.0 * load / std::max(rows, 1), rounds, loads.front());
    if (count != 100000u) continue;
    double slowest = 0;
    int slowestColumn = 0;
    for (int column = 0; column < scColumnCount; ++column) {
      std::vector<double> sorts[2];
      for (int round = 0; round < rounds; ++round)
        for (auto& sort : sorts) {
          const TClock::time_point start = TClock::now();
          form->Cycle().lstMainColumnClick(column);
          Paint(*form);
          sort.push_back(Milliseconds(TClock::now() - start));
        }
      const double up = bench::Median(sorts[0]), down = bench::Median(sorts[1]);
      std::printf("        sort on %-9s %7.2f ms and %7.2f ms\n", kSaveColumns[std::size_t(column)].Title, up, down);
      if (std::max(up, down) > slowest) {
        slowest = std::max(up, down);
        slowestColumn = column;
      }
    }
    std::printf("        slowest sort: %s, %.2f ms\n", kSaveColumns[std::size_t(slowestColumn)].Title, slowest);
  }
}

void Memory(const fs::path& cache) {
  const fs::path folder = Folder(cache, {300, 1920, 1080, 0});
  auto form = OpenWindow(folder);
  PumpUntil(*form, [&] { return form->LoadsCompleted() > 0; });
  const int rows = form->Cycle().List().Count();
  int shown = 0;
  const TClock::time_point start = TClock::now();
  for (int row = 0; row < rows; ++row) {
    form->Cycle().lstMainClick(row);
    form->ShowSelection(row);
    // A screenshot not kept arrives once it has been read again.
    const TClock::time_point asked = TClock::now();
    PumpUntil(*form, [&] { return form->Preview().HasPicture() || TClock::now() - asked > std::chrono::seconds(10); });
    Paint(*form);
    if (form->Preview().PictureSize().Width == 1920) ++shown;
  }
  const double previews = Milliseconds(TClock::now() - start);
  PROCESS_MEMORY_COUNTERS memory{};
  memory.cb = sizeof(memory);
  GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof(memory));
  std::printf(
      "%6d saves of 1920 x 1080: %d of them previewed, %.1f ms each; peak memory %.0f MiB working set, "
      "%.0f MiB committed\n",
      rows, shown, previews / std::max(rows, 1), double(memory.PeakWorkingSetSize) / (1 << 20),
      double(memory.PeakPagefileUsage) / (1 << 20));
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const platform::TOleInitialize ole;
  int rounds = 3;
  std::wstring part;
  fs::path cache = fs::temp_directory_path() / "pellomar-bench-win32window";
  for (int i = 1; i < argc; ++i) {
    const std::wstring argument = argv[i];
    if (argument == L"--rounds" && i + 1 < argc)
      rounds = std::max(1, _wtoi(argv[++i]));
    else if (argument == L"--part" && i + 1 < argc)
      part = argv[++i];
    else
      cache = argument;
  }
  try {
    fs::create_directories(cache);
    if (part.empty() || part == L"load") LoadAndSort(cache, rounds);
    if (part.empty() || part == L"memory") Memory(cache);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "pellomar-bench-win32window: %s\n", e.what());
    return 1;
  }
  return 0;
}
