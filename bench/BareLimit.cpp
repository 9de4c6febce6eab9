/*
 * Inflates just the first bytes of each save's zlib body and times a whole list of them. OpenBody
 * seeks to the body, InflateInto streams it in pieces until the prefix is out, and
 * ParallelBareLimit::Run gives each pinned thread a BareLimit of its own. The only things its
 * threads both write are the file counter and the success flag, so those are atomic.
 */
#include "BareLimit.h"

#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <cstring>
#include <stdexcept>
#include <thread>

namespace bench {

namespace {

constexpr std::size_t kHeaderSize = 28;

std::uint32_t U32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}

}  // namespace

int OpenBody(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  std::uint8_t header[kHeaderSize];
  // The little-endian word at header byte 16 is the body's file offset: bytes 64, 1, 0, 0 mean
  // 320. A file shorter than the header fails here.
  if (::read(fd, header, sizeof header) != ssize_t(sizeof header) ||
      ::lseek(fd, off_t(U32(header + 16)), SEEK_SET) < 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

BareLimit::BareLimit(std::size_t largestPrefix) : input_(new Bytef[kInputPiece]), output_(largestPrefix) {
  if (inflateInit2(&stream_, 15) != Z_OK) throw std::runtime_error("inflateInit2 failed");
  // Touch every page now, so the timed inflates write to memory that exists.
  std::memset(output_.data(), 0, output_.size());
}

BareLimit::~BareLimit() { inflateEnd(&stream_); }

bool BareLimit::InflateInto(const PrefixFile& file, Bytef* out) {
  const int fd = OpenBody(file.Path);
  if (fd < 0) return false;
  inflateReset(&stream_);
  stream_.next_in = input_.get();
  stream_.avail_in = 0;
  stream_.next_out = out;
  // Capping the output at the prefix makes inflate stop there, however long the body is.
  stream_.avail_out = uInt(file.Prefix);
  bool ok = true;
  while (stream_.avail_out > 0) {
    if (stream_.avail_in == 0) {
      const ssize_t got = ::read(fd, input_.get(), kInputPiece);
      if (got <= 0) {
        ok = false;
        break;
      }
      stream_.next_in = input_.get();
      stream_.avail_in = uInt(got);
    }
    const int status = inflate(&stream_, Z_NO_FLUSH);
    if (status == Z_STREAM_END) break;
    // Z_BUF_ERROR only means no progress was possible, so the loop goes on and reads more input.
    if (status != Z_OK && status != Z_BUF_ERROR) {
      ok = false;
      break;
    }
  }
  ::close(fd);
  // A stream that ends early fails here: 80 bytes for a prefix of 100 leave avail_out at 20.
  return ok && stream_.avail_out == 0;
}

std::vector<int> AllowedProcessors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  std::vector<int> ids;
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
      if (CPU_ISSET(cpu, &set)) ids.push_back(cpu);
  }
  // Without a readable mask processor 0 stands in, so a run has at least one thread.
  if (ids.empty()) ids.push_back(0);
  return ids;
}

ParallelBareLimit::ParallelBareLimit(std::vector<int> processors, std::size_t largestPrefix)
    : processors_(std::move(processors)) {
  for (std::size_t i = 0; i < processors_.size(); ++i) limits_.emplace_back(largestPrefix);
}

double ParallelBareLimit::Run(const std::vector<PrefixFile>& files, bool* ok) {
  std::atomic<std::size_t> next{0};
  std::atomic<bool> all{true};
  const auto start = std::chrono::steady_clock::now();
  std::vector<std::thread> threads;
  threads.reserve(processors_.size());
  for (std::size_t t = 0; t < processors_.size(); ++t) {
    threads.emplace_back([&, t] {
      cpu_set_t one;
      CPU_ZERO(&one);
      CPU_SET(processors_[t], &one);
      pthread_setaffinity_np(pthread_self(), sizeof one, &one);
      // Each index is handed out once; with 3 files and 2 threads, 3 and 4 end the loops.
      for (std::size_t i = next++; i < files.size(); i = next++)
        if (!limits_[t].Inflate(files[i])) all = false;
    });
  }
  for (std::thread& thread : threads) thread.join();
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  if (ok) *ok = all;
  return ms;
}

}  // namespace bench
