// pellomar-bench-window [--rounds N] [--count N] [--screenshot WxH] [FOLDER]
//
// The main window on a large folder. Prints, as medians of N rounds:
// - start to first rows: the whole program started as a process (the
//   benchmark itself, as the window's program starts: Qt, its translations,
//   the window, its first load), until the first rows have been painted;
//   beside it, in the same rounds taking turns with it, the N-thread bare
//   limit on the same files (one thread pinned to each processor this
//   process may run on: run it under taskset -c 0,1 for two), with the
//   ratio and the ratio aimed at;
// - load to rows: a whole load cycle (the one the window runs at start-up and
//   on F5), from its start until the load in the background has ended, the
//   rows are in the model and the list has been laid out and painted; beside
//   it LoadFromDirectory and the making of the rows' texts, each timed alone
//   on the same folder, and, in cycles of their own, the longest stretch
//   during a load in which the window's event loop did not run (what a user
//   sees as a freeze; the timer that watches for it turns every 2 ms, so it
//   would slow the timed cycles down);
// - per column and direction, a header click through lstMainColumnClick,
//   until the list has been laid out and painted again;
// - the preview of up to 300 rows spread over the list, each until its
//   screenshot is shown (read again from its file when the window did not
//   keep it), with how many showed one;
// - how long closing the window takes during a load;
// - the peak memory of the window, through its reloads, sorts and previews.
// Without FOLDER it uses a folder of COUNT generated saves (10,000 by default,
// screenshots of WxH, 64 x 36 by default; varied names, worlds, chapters and
// times), written once and kept under the build folder for later runs; the
// folder's name carries a version, to be raised whenever the saves written
// change. It runs on the offscreen platform unless QT_QPA_PLATFORM says
// otherwise, and prints figures only.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QHeaderView>
#include <QTimer>
#include <QTreeView>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <numeric>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "../tests/mainwindow/PaintCounter.h"
#include "BareLimit.h"
#include "Figures.h"
#include "SaveWriter.h"
#include "columns/SaveTexts.h"
#include "mainwindow/ImageView.h"
#include "mainwindow/MainForm.h"
#include "mainwindow/SaveTreeView.h"
#include "mainwindow/SortHeader.h"
#include "platform/native.h"
#include "qttext/QtTexts.h"
#include "savedata/VordaSaves.h"

namespace fs = std::filesystem;
using bench::CpuModel;
using bench::Median;

namespace {

using Clock = std::chrono::steady_clock;

std::int32_t kScreenshotWidth = 64;
std::int32_t kScreenshotHeight = 36;

double Ms(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

long PeakKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// A save as a player's folder has them: SampleSave's screenshot and progress,
// but names, worlds, chapters, play times and time stamps drawn at random, so
// that no column comes in order and few rows compare equal.
savewriter::SaveContent VariedSave(std::uint32_t index) {
  static const char16_t* const kWords[] = {u"Harbour", u"bridge",  u"Ashen", u"Тёмный", u"лес",    u"road",
                                           u"Quiet",   u"village", u"Ärger", u"Moor",   u"Brücke", u"tower",
                                           u"été",     u"Nebel",   u"Zinne", u"wald",   u"storm",  u"Grube"};
  static const char* const kWorlds[] = {"Vorda",      "Norrhall", "Kest",     "Ombria", "\xC4lvhem",
                                        "S\374dwall", "Thal",     "Ostgrund", "kest",   "Marr"};
  std::mt19937 random(index * 2654435761u + 1);
  savewriter::SaveContent save = savewriter::SampleSave(index, kScreenshotWidth, kScreenshotHeight);
  save.Name.clear();
  for (int word = 0; word < 3; ++word) {
    if (word) save.Name += u' ';
    save.Name += kWords[random() % std::size(kWords)];
  }
  save.Name += u' ';
  save.Name += char16_t(u'0' + random() % 10);
  save.World = kWorlds[random() % std::size(kWorlds)];
  save.Chapter = 1 + std::uint32_t(random() % 40);
  save.PlayTime = random() % 4000000;
  save.DateTime = 134179745660000000ull + (std::uint64_t(random()) << 18);
  return save;
}

// File names in another order than the contents: save i holds VariedSave of
// a permuted index.
void WriteFolder(const fs::path& dir, std::uint32_t count) {
  fs::create_directories(dir);
  std::vector<std::uint32_t> content(count);
  std::iota(content.begin(), content.end(), 0u);
  std::shuffle(content.begin(), content.end(), std::mt19937(11));
  std::atomic<std::uint32_t> next{0};
  std::exception_ptr failure;
  std::mutex failureLock;
  auto work = [&] {
    try {
      for (std::uint32_t i = next++; i < count; i = next++) {
        char name[32];
        std::snprintf(name, sizeof name, "save_%05u.save", unsigned(i));
        savewriter::WriteFile(dir / name, savewriter::BuildSave(VariedSave(content[i])));
      }
    } catch (...) {
      std::lock_guard<std::mutex> hold(failureLock);
      if (!failure) failure = std::current_exception();
      next = count;
    }
  };
  const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 16u);
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < threads; ++t) pool.emplace_back(work);
  for (auto& thread : pool) thread.join();
  if (failure) std::rethrow_exception(failure);
}

// The generated folder, written in a child process (so that its memory never
// counts in this process's peak) unless an earlier run left it complete.
fs::path CachedFolder(std::uint32_t count) {
  const fs::path dir =
      fs::path(PELLOMAR_BENCH_CACHE) / ("window-v1-" + std::to_string(count) + "-" + std::to_string(kScreenshotWidth) +
                                        "x" + std::to_string(kScreenshotHeight));
  const fs::path stamp = dir / "complete";
  if (fs::exists(stamp)) return dir;
  std::error_code ignored;
  fs::remove_all(dir, ignored);
  std::printf("Writing %u saves into %s ...\n", count, dir.c_str());
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("cannot start the writer of the saves");
  if (child == 0) {
    int code = 0;
    try {
      WriteFolder(dir, count);
      std::ofstream(stamp) << count << "\n";
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s\n", e.what());
      code = 1;
    }
    _exit(code);
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw std::runtime_error("cannot write the saves into " + dir.string());
  return dir;
}

// Runs the event loop until the list has been painted since paints, which
// lays it out first: the delayed layout that a model reset or a new order
// leaves for the event loop runs at the latest when the list paints.
bool WaitForPaint(QTreeView* list, const PaintCounter& counter, int paints) {
  list->viewport()->update();
  QElapsedTimer limit;
  limit.start();
  while (counter.Paints() == paints) {
    if (limit.elapsed() > 10000) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
  }
  return true;
}

// LoadFromDirectory into a new collection, then the making of every row's
// texts as the load cycle makes them; gives both times.
std::pair<double, double> CoreLoadMilliseconds(const std::string& dir) {
  auto saves = std::make_unique<TVordaSaves>();
  const auto start = Clock::now();
  saves->LoadFromDirectory(dir);
  const auto loaded = Clock::now();
  std::vector<TSaveTexts> texts;
  texts.reserve(std::size_t(saves->Count()));
  for (std::int32_t i = 0; i < saves->Count(); ++i) texts.push_back(SaveTexts(saves->Items(i)));
  return {Ms(start, loaded), Ms(loaded, Clock::now())};  // all is destroyed after the clock stopped
}

}  // namespace

// The longest time between two turns of the event loop while it runs, as a
// timer firing every few milliseconds sees it.
class StallMeter final : public QObject {
 public:
  StallMeter() {
    timer_.setInterval(2);
    connect(&timer_, &QTimer::timeout, this, [this] {
      const auto now = Clock::now();
      if (running_) longest_ = std::max(longest_, Ms(last_, now));
      last_ = now;
      running_ = true;
    });
  }
  void Start() {
    running_ = false;
    timer_.start();
  }
  void Stop() { timer_.stop(); }
  double Longest() const { return longest_; }

 private:
  QTimer timer_;
  Clock::time_point last_{};
  bool running_ = false;
  double longest_ = 0;
};

// Runs the event loop until the window's load has ended and the list has
// been painted after it.
bool WaitForLoad(TfrmMain& form, QTreeView* list, const PaintCounter& counter) {
  // An event loop that waits for events, as the program's own does, looking
  // every millisecond whether the load has ended: processEvents with a time
  // limit never waits, and its turning would take the processors the load
  // needs.
  QEventLoop loop;
  QTimer look;
  bool timedOut = false;
  QObject::connect(&look, &QTimer::timeout, &loop, [&] {
    if (!form.Loading()) loop.quit();
  });
  QTimer::singleShot(600000, &loop, [&] {
    timedOut = true;
    loop.quit();
  });
  look.start(1);
  if (form.Loading()) loop.exec();
  look.stop();
  if (timedOut) return false;
  return WaitForPaint(list, counter, counter.Paints());
}

// The child's part of "start to first rows": the program as the window's own
// starts it, on folder, until the first rows of its first load have been
// painted; then one byte on the descriptor out, and the process ends at once
// (its teardown is no part of the start). The event loop runs as the
// program's own does, waiting for events rather than looking for them.
int FirstRowsChild(int argc, char** argv, int out, const std::string& folder) {
  QApplication app(argc, argv);
  qttext::InstallTranslations(app);
  TfrmMain form({"pellomar", folder});
  auto* list = form.findChild<QTreeView*>(QStringLiteral("lstMain"));
  if (!list) _exit(1);
  // Told by a paint of the list once the load has ended with rows; the
  // paint itself is over when the event loop comes back to the call queued.
  class FirstRows final : public QObject {
   public:
    FirstRows(TfrmMain& form, QTreeView& list, int out) : form_(form), list_(list), out_(out) {
      list.viewport()->installEventFilter(this);
    }

   protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
      if (!shown_ && event->type() == QEvent::Paint && !form_.Loading() && list_.model()->rowCount() > 0) {
        shown_ = true;
        QMetaObject::invokeMethod(
            this, [out = out_] { Tell(out, 'y'); }, Qt::QueuedConnection);
      }
      return QObject::eventFilter(watched, event);
    }

   private:
    [[noreturn]] static void Tell(int out, char done) { _exit(::write(out, &done, 1) == 1 ? 0 : 1); }

    TfrmMain& form_;
    QTreeView& list_;
    int out_;
    bool shown_ = false;
  } firstRows(form, *list, out);
  form.show();
  // A load that never shows rows is given up on.
  QTimer::singleShot(600000, [out] {
    const char failed = 'n';
    _exit(::write(out, &failed, 1) == 1 ? 0 : 1);
  });
  app.exec();
  _exit(1);
}

// Starts this program as FirstRowsChild on folder and gives the time from
// just before the start until the child says its first rows are painted, in
// milliseconds; -1 when it failed. posix_spawn shares this process's memory
// until the exec, so the time does not grow with what this process holds.
double FirstRowsMilliseconds(const std::string& folder) {
  int fds[2];
  if (::pipe(fds) != 0) return -1;
  // The write end alone goes to the child.
  ::fcntl(fds[0], F_SETFD, FD_CLOEXEC);
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  const std::string out = std::to_string(fds[1]);
  std::vector<char*> argv{const_cast<char*>(self.c_str()), const_cast<char*>("--first-rows-child"),
                          const_cast<char*>(out.c_str()), const_cast<char*>(folder.c_str()), nullptr};
  std::fflush(nullptr);
  const auto start = Clock::now();
  pid_t child = 0;
  const int spawned = posix_spawn(&child, self.c_str(), nullptr, nullptr, argv.data(), environ);
  ::close(fds[1]);
  char done = 0;
  const bool said = spawned == 0 && ::read(fds[0], &done, 1) == 1 && done == 'y';
  const auto shown = Clock::now();
  ::close(fds[0]);
  int status = 0;
  if (spawned != 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || !said)
    return -1;
  return Ms(start, shown);
}

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--first-rows-child") {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    return FirstRowsChild(argc, argv, std::atoi(argv[2]), argv[3]);
  }
  int rounds = 9;
  std::uint32_t count = 10000;
  std::string folder;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--rounds" && i + 1 < argc) {
      rounds = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "--count" && i + 1 < argc) {
      count = std::uint32_t(std::max(1, std::atoi(argv[++i])));
    } else if (arg == "--screenshot" && i + 1 < argc &&
               std::sscanf(argv[i + 1], "%dx%d", &kScreenshotWidth, &kScreenshotHeight) == 2 && kScreenshotWidth > 0 &&
               kScreenshotHeight > 0) {
      ++i;
    } else if (!arg.empty() && arg[0] != '-' && folder.empty()) {
      folder = arg;
    } else {
      std::fprintf(stderr, "usage: %s [--rounds N] [--count N] [--screenshot WxH] [FOLDER]\n", argv[0]);
      return 2;
    }
  }
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);

  try {
    if (folder.empty()) folder = CachedFolder(count).string();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", argv[0], e.what());
    return 1;
  }
  if (folder.back() != '/') folder += '/';

  // The limit's files: those the window lists, with their prefixes.
  const std::vector<bench::PrefixFile> prefixes = bench::ListPrefixes(folder);
  std::size_t largest = 0;
  for (const bench::PrefixFile& file : prefixes) largest = std::max(largest, file.Prefix);
  bench::ParallelBareLimit bareLimit(bench::AllowedProcessors(), largest);

  QApplication app(argc, argv);
  qttext::InstallTranslations(app);
  std::printf("\nThe window on %s\n", folder.c_str());
  std::printf("  machine: %u processors, %s; Qt %s, platform %s\n", std::thread::hardware_concurrency(),
              CpuModel().c_str(), qVersion(), qPrintable(QApplication::platformName()));
  const long peakBefore = PeakKiB();

  const std::vector<platform::TNativeString> arguments{"pellomar", folder};
  auto form = std::make_unique<TfrmMain>(arguments);
  auto* list = form->findChild<QTreeView*>(QStringLiteral("lstMain"));
  auto* image = form->findChild<TImageView*>(QStringLiteral("imgView"));
  if (!list || !image) {
    std::fprintf(stderr, "%s: the window has no list or preview\n", argv[0]);
    return 1;
  }
  const PaintCounter counter(list->viewport());
  QAbstractItemModel* model = list->model();
  StallMeter stalls;
  stalls.Start();

  // The first load: the one the window posts to itself at its creation.
  auto start = Clock::now();
  form->show();
  QCoreApplication::sendPostedEvents(form.get(), TfrmMain::WM_DOLOAD);
  if (!WaitForLoad(*form, list, counter) || model->rowCount() == 0) {
    std::fprintf(stderr, "%s: no rows after the first load\n", argv[0]);
    return 1;
  }
  const double firstLoad = Ms(start, Clock::now());
  const int rows = model->rowCount();
  // Two cycles more for the stalls alone.
  for (int r = 0; r < 2; ++r) {
    form->OnWmDoLoad();
    if (!WaitForLoad(*form, list, counter)) return 1;
  }
  stalls.Stop();

  // In turns, round by round: the N-thread limit, the whole program to its
  // first rows, and a load cycle as F5 runs it.
  std::vector<double> cycles, limits, processes;
  for (int r = 0; r < rounds; ++r) {
    bool read = false;
    limits.push_back(bareLimit.Run(prefixes, &read));
    if (!read) {
      std::fprintf(stderr, "%s: the limit could not read every file\n", argv[0]);
      return 1;
    }
    const double process = FirstRowsMilliseconds(folder);
    if (process < 0) {
      std::fprintf(stderr, "%s: the program did not show its first rows\n", argv[0]);
      return 1;
    }
    processes.push_back(process);
    start = Clock::now();
    form->OnWmDoLoad();
    if (!WaitForLoad(*form, list, counter)) return 1;
    cycles.push_back(Ms(start, Clock::now()));
  }

  // Header clicks: each column twice per round, which sorts it both ways
  // (the header's indicator tells which way a click went). Each round starts
  // from the state a load leaves; that reload is not timed.
  QHeaderView* header = list->header();
  const std::size_t columns = std::size_t(model->columnCount());
  std::vector<std::vector<double>> up(columns), down(columns), upClick(columns), downClick(columns);
  for (int r = 0; r < rounds; ++r) {
    for (std::size_t column = 0; column < columns; ++column) {
      for (int click = 0; click < 2; ++click) {
        const int paints = counter.Paints();
        start = Clock::now();
        form->lstMainColumnClick(int(column));
        const auto sorted = Clock::now();
        if (!WaitForPaint(list, counter, paints)) return 1;
        const auto* arrows = qobject_cast<const TSortHeader*>(header);
        const bool ascending = arrows && arrows->Arrow(int(column)) == viewrules::saUp;
        (ascending ? up : down)[column].push_back(Ms(start, Clock::now()));
        (ascending ? upClick : downClick)[column].push_back(Ms(start, sorted));
      }
    }
    form->OnWmDoLoad();
    if (!WaitForLoad(*form, list, counter)) return 1;
  }

  // Previews of rows spread over the list, each until its picture shows (or
  // a second has passed: a save without screenshot shows none).
  const int sampled = std::min(rows, 300);
  int shown = 0;
  std::vector<double> previews;
  for (int i = 0; i < sampled; ++i) {
    const int row = int(std::int64_t(i) * rows / sampled);
    start = Clock::now();
    list->setCurrentIndex(model->index(row, 0));
    QElapsedTimer limit;
    limit.start();
    while (image->Image().isNull() && limit.elapsed() < 1000)
      QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    if (!image->Image().isNull()) {
      ++shown;
      previews.push_back(Ms(start, Clock::now()));
    }
  }
  const long peakWindow = PeakKiB();

  // Closing during a load, once it is well under way.
  form->OnWmDoLoad();
  auto* view = qobject_cast<TSaveTreeView*>(list);
  const QString progressPrefix = QStringLiteral("Loading saves: ");
  QElapsedTimer limit;
  limit.start();
  while (form->Loading() && limit.elapsed() < 600000) {
    const QString text = view ? view->EmptyText() : QString();
    if (text.startsWith(progressPrefix) && text.mid(progressPrefix.size()).section(' ', 0, 0).toInt() >= rows / 4)
      break;
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
  }
  const bool closedDuringLoad = form->Loading();
  start = Clock::now();
  form->close();
  form.reset();
  const double closing = Ms(start, Clock::now());

  // The core's share of a load cycle, on the same folder; this holds a
  // second set of records beside the window's, so it runs last.
  std::vector<double> core, texts;
  for (int r = 0; r < rounds; ++r) {
    const auto [load, rowTexts] = CoreLoadMilliseconds(folder);
    core.push_back(load);
    texts.push_back(rowTexts);
  }

  std::printf("  %d rows, medians of %d rounds\n", rows, rounds);
  std::printf("  %-44s %8.1f ms\n", "first load, from showing the window", firstLoad);
  const double limitMs = Median(limits);
  std::printf("  %-44s %8.1f ms (min %.1f)\n",
              (std::to_string(bareLimit.Threads()) + "-thread limit on the same files").c_str(), limitMs,
              *std::min_element(limits.begin(), limits.end()));
  std::printf("  %-44s %8.1f ms (min %.1f), %.2f of the limit (aim 1.20)\n", "start to first rows (whole process)",
              Median(processes), *std::min_element(processes.begin(), processes.end()), Median(processes) / limitMs);
  std::printf("  %-44s %8.1f ms (min %.1f), %.2f us a row, %.2f of the limit\n",
              "load to rows (cycle, laid out, painted)", Median(cycles),
              *std::min_element(cycles.begin(), cycles.end()), Median(cycles) * 1000 / rows, Median(cycles) / limitMs);
  std::printf("  %-44s %8.1f ms\n", "longest event-loop stall during 3 loads", stalls.Longest());
  std::printf("  %-44s %8.1f ms\n", "its parts timed alone: LoadFromDirectory", Median(core));
  std::printf("  %-44s %8.1f ms\n", "                       the rows' texts", Median(texts));
  std::printf("  sort by a header click, until laid out and painted (of which in the click):\n");
  std::printf("    %-10s %22s %22s\n", "column", "ascending", "descending");
  double worst = 0;
  for (std::size_t column = 0; column < columns; ++column) {
    const double a = Median(up[column]), d = Median(down[column]);
    worst = std::max({worst, a, d});
    std::printf("    %-10s %8.2f ms (%6.2f ms) %8.2f ms (%6.2f ms)\n", kSaveColumns[std::size_t(column)].Title, a,
                Median(upClick[column]), d, Median(downClick[column]));
  }
  std::printf("  slowest column: %.2f ms\n", worst);
  std::printf("  previews: %d of %d rows sampled showed their screenshot, median %.1f ms until shown (max %.1f)\n",
              shown, sampled, previews.empty() ? 0.0 : Median(previews),
              previews.empty() ? 0.0 : *std::max_element(previews.begin(), previews.end()));
  std::printf("  %-44s %8.1f ms%s\n", "closing the window during a load", closing,
              closedDuringLoad ? "" : " (the load had ended first)");
  std::printf("  peak RSS of the window with its records: %.1f MiB (%.1f MiB before the window)\n",
              double(peakWindow) / 1024, double(peakBefore) / 1024);
  return 0;
}
