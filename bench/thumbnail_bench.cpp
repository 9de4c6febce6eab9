// pellomar-bench-thumbnailer [--rounds N] [--thumbnailer PATH]
//
// Runs pellomar-thumbnailer once per save over generated folders, one
// process after the other as a file manager starts them, and prints the
// median time per save beside its floor: pellomar-bench-thumbnail-floor,
// which does only the work itself (plain zlib, an integer box average,
// libpng once, one write), run over the same saves in the same rounds, the
// two passes taking turns. Folders: 1,000 saves of 384 x 216 and 100 saves
// of 1920 x 1080, each with 1 MiB of body after the progress block,
// thumbnailed at 128 and 256 pixels (the freedesktop.org normal and large
// sizes). --thumbnailer measures another build of the program, such as an
// older one. It prints figures only and asserts nothing.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Figures.h"
#include "SaveFolders.h"

namespace fs = std::filesystem;

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Runs program with argv (its first element the program) and waits for it;
// gives its exit status, -1 when it did not exit normally.
int Run(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string thumbnailerPath = PELLOMAR_THUMBNAILER_PATH;

// The thumbnailer's command line, and the floor's for the same work.
std::vector<std::string> Thumbnailer(const std::string& size, const std::string& input, const std::string& output) {
  return {thumbnailerPath, "-s", size, input, output};
}
std::vector<std::string> Floor(const std::string& size, const std::string& input, const std::string& output) {
  return {PELLOMAR_THUMBNAIL_FLOOR_PATH, size, input, output};
}

using CommandLine = std::vector<std::string> (*)(const std::string&, const std::string&, const std::string&);

// Milliseconds per save of one pass over every save of the folder.
double PassPerSave(CommandLine command, const std::vector<std::string>& saves, const std::string& size,
                   const fs::path& outputs) {
  const auto start = Clock::now();
  int index = 0;
  for (const std::string& save : saves) {
    const std::string output = (outputs / (std::to_string(index++) + ".png")).string();
    if (Run(command(size, save, output)) != 0) {
      std::fprintf(stderr, "no thumbnail for %s\n", save.c_str());
      std::exit(1);
    }
  }
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count() / double(saves.size());
}

}  // namespace

int main(int argc, char** argv) {
  // Each line as soon as it is measured: the whole run takes minutes.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  int rounds = 5;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--rounds") == 0) rounds = std::max(1, std::atoi(argv[i + 1]));
    if (std::strcmp(argv[i], "--thumbnailer") == 0) thumbnailerPath = argv[i + 1];
  }

  const fs::path root = fs::temp_directory_path() / ("pellomar-bench-thumbnailer-" + std::to_string(getpid()));
  std::printf("%s, one process per save; %s, medians of %d rounds\n", thumbnailerPath.c_str(),
              bench::CpuModel().c_str(), rounds);
  const bench::FolderPlan specs[] = {{1000, 384, 216, 1 << 20}, {100, 1920, 1080, 1 << 20}};
  for (const bench::FolderPlan& spec : specs) {
    const fs::path folder = root / "saves";
    const fs::path outputs = root / "thumbnails";
    bench::WriteSaveFolder(folder, spec);
    fs::create_directories(outputs);
    std::vector<std::string> saves;
    for (const auto& entry : fs::directory_iterator(folder)) saves.push_back(entry.path().string());
    for (const char* size : {"128", "256"}) {
      // Warms the page cache, and each program's own files.
      PassPerSave(Thumbnailer, saves, size, outputs);
      PassPerSave(Floor, saves, size, outputs);
      std::vector<double> program;
      std::vector<double> floors;
      std::vector<double> ratios;
      for (int round = 0; round < rounds; ++round) {
        program.push_back(PassPerSave(Thumbnailer, saves, size, outputs));
        floors.push_back(PassPerSave(Floor, saves, size, outputs));
        ratios.push_back(program.back() / floors.back());
      }
      std::printf(
          "%4u saves of %4d x %4d to %3s px: %6.2f ms per save, %6.0f ms for the folder; floor %6.2f ms, "
          "ratio %.2f\n",
          spec.Count, spec.Width, spec.Height, size, bench::Median(program), bench::Median(program) * spec.Count,
          bench::Median(floors), bench::Median(ratios));
    }
    fs::remove_all(root);
  }
  return 0;
}
