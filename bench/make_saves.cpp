// pellomar-make-saves DIR COUNT [WIDTH HEIGHT [TAIL_BYTES]]: writes a folder of
// realistic saves, 384 x 216 screenshots and no tail unless told otherwise.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "SaveFolders.h"

int main(int argc, char** argv) {
  if (argc < 3 || argc > 6) {
    std::fprintf(stderr, "usage: %s DIR COUNT [WIDTH HEIGHT [TAIL_BYTES]]\n", argv[0]);
    return 2;
  }
  try {
    bench::FolderPlan plan;
    plan.Count = std::uint32_t(std::stoul(argv[2]));
    plan.Width = argc > 3 ? std::stoi(argv[3]) : 384;
    plan.Height = argc > 4 ? std::stoi(argv[4]) : 216;
    plan.Tail = argc > 5 ? std::size_t(std::stoull(argv[5])) : 0;
    bench::WriteSaveFolder(argv[1], plan);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", argv[0], e.what());
    return 1;
  }
  return 0;
}
