// The least work a folder load can do: for each file, open it, inflate
// exactly the body's prefix (up to the end of the progress block) into memory
// that is already there, close it. Plain zlib and POSIX calls, nothing else.
#pragma once

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace bench {

struct PrefixFile {
  std::string Path;
  std::size_t Prefix = 0;  // inflated bytes up to the end of the progress block
};

// The "*.save" files of dir (ending with '/') whose prefix can be read, with
// the prefix length of each, found by parsing their bodies once
// (PrefixList.cpp, which needs the core's folder listing).
std::vector<PrefixFile> ListPrefixes(const std::string& dir);

// Opens the save at path and positions it at its compressed body; -1 on
// failure.
int OpenBody(const std::string& path);

class BareLimit {
 public:
  // Same input piece as the reader, so both read the same bytes of a file.
  static constexpr std::size_t kInputPiece = std::size_t{64} * 1024;

  explicit BareLimit(std::size_t largestPrefix);
  ~BareLimit();
  BareLimit(const BareLimit&) = delete;
  BareLimit& operator=(const BareLimit&) = delete;

  // Inflates the prefix of one file into the memory made at construction;
  // false when it cannot.
  bool Inflate(const PrefixFile& file) { return InflateInto(file, output_.data()); }

  // The same into out, which holds at least file.Prefix bytes.
  bool InflateInto(const PrefixFile& file, Bytef* out);

 private:
  z_stream stream_{};
  std::unique_ptr<Bytef[]> input_;
  std::vector<Bytef> output_;
};

// The same limit on several threads, the N-thread limit: one thread per
// processor of a list, each pinned to its own, taking the files in turn from
// one shared counter until none is left. Each thread's memory is made once,
// at construction, and reused by every run; the threads are started anew for
// each run, as a program's workers are.
class ParallelBareLimit {
 public:
  // processors: the ids to pin the threads to, one thread each.
  ParallelBareLimit(std::vector<int> processors, std::size_t largestPrefix);

  // Inflates every file's prefix once on the threads; gives the wall time in
  // milliseconds from the first thread's start to the last one's end, and
  // stores in ok whether every prefix could be read.
  double Run(const std::vector<PrefixFile>& files, bool* ok = nullptr);

  std::size_t Threads() const { return processors_.size(); }

 private:
  std::vector<int> processors_;
  std::deque<BareLimit> limits_;  // one per thread; BareLimit cannot move
};

// The processors this process may run on, by id, in increasing order.
std::vector<int> AllowedProcessors();

}  // namespace bench
