// pellomar-bench-texts [--cli PATH]
//
// What the longest texts cost the lister: folders of 4,000 saves of some
// 300 bytes (level-9 zlib), each with a name of 32,767 characters and a
// world of 65,535 bytes, listed by pellomar-cli (PATH, by default the one
// built beside this benchmark) as JSON, as a table, and sorted by name and
// by world, on the default workers, then as JSON on one thread. For each
// run it prints the peak resident memory beside the texts' own bytes and
// the ratio of the two. Three kinds of text: ASCII; letters of three UTF-8
// bytes each (an ideograph, and 0x80, the euro sign in code page 1252);
// squared words, each one character whose collation key is several times as
// long. It prints figures only and asserts nothing.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "Figures.h"
#include "SaveWriter.h"
#include "ScratchFolder.h"

namespace fs = std::filesystem;

namespace {

constexpr int kSaves = 4000;
constexpr std::size_t kNameUnits = 32767;
constexpr std::size_t kWorldBytes = 65535;

struct TRun {
  long PeakKiB = -1;
  double Seconds = 0;
  int Status = -1;
};

// Runs the lister with its output thrown away, in the C locale (code page
// 1252 for the world), and gives its peak resident memory. The child is
// this small process until its exec, so its peak is the lister's.
TRun RunLister(const std::string& cli, const std::vector<std::string>& options, const fs::path& dir) {
  std::vector<std::string> args = {cli};
  args.insert(args.end(), options.begin(), options.end());
  args.push_back(dir.string());
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::fflush(nullptr);
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child < 0) return {};
  if (child == 0) {
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    setenv("LC_ALL", "C", 1);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  TRun run;
  if (wait4(child, &status, 0, &usage) != child) return run;
  run.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.PeakKiB = usage.ru_maxrss;
  return run;
}

void WriteFolder(const fs::path& dir, const std::u16string& name, const std::string& world) {
  savewriter::SaveContent save;
  save.Name = name;
  save.DateTime = 134179745660000000ull;
  save.World = world;
  savewriter::ScreenshotContent screenshot;
  screenshot.Width = 3;
  screenshot.Height = 2;
  screenshot.Pixels = savewriter::GradientPixels(3, 2, 5);
  save.Screenshot = screenshot;
  save.PlayTime = 93784;
  save.Chapter = 7;
  const savewriter::Bytes file = savewriter::BuildSave(save, 9);
  fs::create_directories(dir);
  char entry[32];
  for (int i = 0; i < kSaves; ++i) {
    std::snprintf(entry, sizeof entry, "long-%04d.save", i);
    savewriter::WriteFile(dir / entry, file);
  }
  std::printf("  %d saves of %zu bytes each\n", kSaves, file.size());
}

}  // namespace

int main(int argc, char** argv) {
  std::string cli = PELLOMAR_CLI_PATH;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--cli" && i + 1 < argc) {
      cli = argv[++i];
    } else {
      std::fprintf(stderr, "usage: %s [--cli PATH]\n", argv[0]);
      return 2;
    }
  }
  std::printf("Machine: %u processors, %s\nLister: %s\n", std::thread::hardware_concurrency(),
              bench::CpuModel().c_str(), cli.c_str());
  const double textMiB = double(kSaves) * double(2 * kNameUnits + kWorldBytes) / (1 << 20);
  std::printf("Texts of one folder: %.1f MiB (%d x (2 x %zu + %zu) bytes)\n", textMiB, kSaves, kNameUnits, kWorldBytes);

  struct TKind {
    const char* Title;
    char16_t NameUnit;
    char WorldByte;
  };
  const TKind kinds[] = {
      {"ASCII: 'A' and 'a'", u'A', 'a'},
      {"three UTF-8 bytes a letter: U+6F22 and 0x80", u'\u6F22', '\x80'},
      {"squared words: U+337F and 0xC6", u'\u337F', '\xC6'},
  };
  const std::vector<std::vector<std::string>> modes = {
      {"--json"}, {}, {"--sort", "Name"}, {"--sort", "World", "--json"}, {"--jobs", "1", "--json"}};

  return bench::InScratchFolder(argv[0], "pellomar-bench-texts", [&](const fs::path& root) {
    for (const TKind& kind : kinds) {
      std::printf("\n%s\n", kind.Title);
      const fs::path dir = root / "folder";
      WriteFolder(dir, std::u16string(kNameUnits, kind.NameUnit), std::string(kWorldBytes, kind.WorldByte));
      for (const auto& options : modes) {
        std::string label;
        for (const std::string& option : options) label += option + " ";
        if (label.empty()) label = "(table)";
        const TRun run = RunLister(cli, options, dir);
        std::printf("  %-24s peak %7.1f MiB = %4.2f x the texts   %6.2f s%s\n", label.c_str(),
                    double(run.PeakKiB) / 1024, double(run.PeakKiB) / 1024 / textMiB, run.Seconds,
                    run.Status == 0 ? "" : "   (lister failed)");
      }
      fs::remove_all(dir);
    }
  });
}
