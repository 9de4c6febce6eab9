// pellomar-bench-limit-process LIST
//
// The N-thread bare limit as a whole process, so that a program's start can
// be compared with a bare program's: reads LIST (one file a line, its prefix
// length, a space, its path), inflates every prefix once on one thread pinned
// to each processor this process may run on, and exits: 0 when every prefix
// could be read, 1 when not, 2 for a LIST it cannot use. It links zlib and
// the C and C++ runtimes only, and lists no folder: the files are given.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "BareLimit.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s LIST\n", argv[0]);
    return 2;
  }
  std::ifstream list(argv[1]);
  std::vector<bench::PrefixFile> files;
  std::size_t largest = 0;
  bench::PrefixFile file;
  while (list >> file.Prefix && list.get() == ' ' && std::getline(list, file.Path)) {
    largest = std::max(largest, file.Prefix);
    files.push_back(file);
  }
  if (files.empty()) return 2;
  bench::ParallelBareLimit limit(bench::AllowedProcessors(), largest);
  bool ok = false;
  limit.Run(files, &ok);
  return ok ? 0 : 1;
}
