// pellomar-bench-thumbnailer [--rounds N]
//
// Runs pellomar-thumbnailer once per save over generated folders, one
// process after the other as a file manager starts them, and prints the
// median time per save. Folders: 1,000 saves of 384 x 216 and 100 saves of
// 1920 x 1080, each with 1 MiB of body after the progress block, thumbnailed
// at 128 and 256 pixels (the freedesktop.org normal and large sizes). It
// prints figures only and asserts nothing.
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

// Runs the thumbnailer on one save; gives its exit status, -1 when it did
// not exit normally.
int RunThumbnailer(const std::string& size, const std::string& input, const std::string& output) {
  const std::string program = PELLOMAR_THUMBNAILER_PATH;
  std::vector<char*> argv{const_cast<char*>(program.c_str()), const_cast<char*>("-s"),
                          const_cast<char*>(size.c_str()),    const_cast<char*>(input.c_str()),
                          const_cast<char*>(output.c_str()),  nullptr};
  pid_t pid = 0;
  if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Milliseconds per save of one pass over every save of the folder.
double PassPerSave(const std::vector<std::string>& saves, const std::string& size, const fs::path& outputs) {
  const auto start = Clock::now();
  int index = 0;
  for (const std::string& save : saves) {
    const std::string output = (outputs / (std::to_string(index++) + ".png")).string();
    if (RunThumbnailer(size, save, output) != 0) {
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
  if (argc == 3 && std::strcmp(argv[1], "--rounds") == 0) rounds = std::max(1, std::atoi(argv[2]));

  const fs::path root = fs::temp_directory_path() / ("pellomar-bench-thumbnailer-" + std::to_string(getpid()));
  std::printf("pellomar-thumbnailer, one process per save; %s, medians of %d rounds\n", bench::CpuModel().c_str(),
              rounds);
  const bench::FolderPlan specs[] = {{1000, 384, 216, 1 << 20}, {100, 1920, 1080, 1 << 20}};
  for (const bench::FolderPlan& spec : specs) {
    const fs::path folder = root / "saves";
    const fs::path outputs = root / "thumbnails";
    bench::WriteSaveFolder(folder, spec);
    fs::create_directories(outputs);
    std::vector<std::string> saves;
    for (const auto& entry : fs::directory_iterator(folder)) saves.push_back(entry.path().string());
    for (const char* size : {"128", "256"}) {
      PassPerSave(saves, size, outputs);  // warms the page cache
      std::vector<double> perSave;
      for (int round = 0; round < rounds; ++round) perSave.push_back(PassPerSave(saves, size, outputs));
      std::printf("%4u saves of %4d x %4d to %3s px: %6.2f ms per save, %6.0f ms for the folder\n", spec.Count,
                  spec.Width, spec.Height, size, bench::Median(perSave), bench::Median(perSave) * spec.Count);
    }
    fs::remove_all(root);
  }
  return 0;
}
