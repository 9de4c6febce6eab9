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

#include "platform/files.h"

namespace bench {

namespace {

constexpr std::size_t kHeaderSize = 28;

std::uint32_t U32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}

// Opens path and positions it at the compressed body; -1 on failure.
int OpenBody(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  std::uint8_t header[kHeaderSize];
  if (::read(fd, header, sizeof header) != ssize_t(sizeof header) ||
      ::lseek(fd, off_t(U32(header + 16)), SEEK_SET) < 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Walks a body field by field to find where its progress block ends. Used
// once per file before timing, so its speed does not matter.
class BodyWalker {
 public:
  explicit BodyWalker(int fd) : fd_(fd) { ok_ = inflateInit(&stream_) == Z_OK; }
  ~BodyWalker() {
    if (ok_) inflateEnd(&stream_);
  }
  bool Read(void* out, std::size_t size) {
    stream_.next_out = static_cast<Bytef*>(out);
    stream_.avail_out = uInt(size);
    while (ok_ && stream_.avail_out > 0) {
      if (stream_.avail_in == 0) {
        const ssize_t got = ::read(fd_, input_, sizeof input_);
        if (got <= 0) return false;
        stream_.next_in = input_;
        stream_.avail_in = uInt(got);
      }
      const int status = inflate(&stream_, Z_NO_FLUSH);
      if (status != Z_OK && status != Z_BUF_ERROR && !(status == Z_STREAM_END && stream_.avail_out == 0)) return false;
      if (status == Z_STREAM_END) break;
    }
    position_ += size;
    return ok_ && stream_.avail_out == 0;
  }
  bool Skip(std::size_t size) {
    std::uint8_t scratch[16384];
    while (size > 0) {
      const std::size_t n = size < sizeof scratch ? size : sizeof scratch;
      if (!Read(scratch, n)) return false;
      size -= n;
    }
    return true;
  }
  std::size_t Position() const { return position_; }

 private:
  int fd_;
  z_stream stream_{};
  bool ok_ = false;
  Bytef input_[16384];
  std::size_t position_ = 0;
};

std::size_t FindPrefix(const std::string& path) {
  const int fd = OpenBody(path);
  if (fd < 0) return 0;
  BodyWalker body(fd);
  std::uint8_t lead[6], stamp[26], size[4];
  bool ok = body.Read(lead, sizeof lead) && body.Skip((std::size_t(lead[4]) | std::size_t(lead[5]) << 8) / 2 * 2) &&
            body.Read(stamp, sizeof stamp) && body.Skip(std::size_t(stamp[24]) | std::size_t(stamp[25]) << 8) &&
            body.Read(size, sizeof size) && body.Skip(U32(size)) && body.Read(size, sizeof size) &&
            body.Skip(U32(size));
  const std::size_t prefix = ok ? body.Position() : 0;
  ::close(fd);
  return prefix;
}

}  // namespace

std::vector<PrefixFile> ListPrefixes(const std::string& dir) {
  std::vector<PrefixFile> files;
  platform::TFileFinder finder(dir, ".save");
  std::string name;
  while (finder.Next(name)) {
    PrefixFile file{dir + name, 0};
    file.Prefix = FindPrefix(file.Path);
    if (file.Prefix > 0) files.push_back(std::move(file));
  }
  return files;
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
    if (status != Z_OK && status != Z_BUF_ERROR) {
      ok = false;
      break;
    }
  }
  ::close(fd);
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
