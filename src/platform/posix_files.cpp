#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <vector>

#include "platform/files.h"

namespace platform {

namespace {

OpenObserver g_openObserver = nullptr;

bool EndsWithIgnoringAsciiCase(const std::string& name, const char* suffix) {
  const std::size_t n = std::strlen(suffix);
  if (name.size() < n) return false;
  for (std::size_t i = 0; i < n; ++i) {
    unsigned char a = static_cast<unsigned char>(name[name.size() - n + i]);
    unsigned char b = static_cast<unsigned char>(suffix[i]);
    if (a >= 'A' && a <= 'Z') a = static_cast<unsigned char>(a - 'A' + 'a');
    if (b >= 'A' && b <= 'Z') b = static_cast<unsigned char>(b - 'A' + 'a');
    if (a != b) return false;
  }
  return true;
}

// Another process holding the file open for writing cannot be seen through
// the sharing modes Windows has. Linux tells it through leases: a read lease
// is refused with EAGAIN while any writer has the file open. Leases need the
// file's owner or CAP_LEASE, and not every file system has them; where the
// lease cannot be tried at all, the file is read.
bool HeldOpenForWriting(int fd) {
  if (fcntl(fd, F_SETLEASE, F_RDLCK) == 0) {
    // Released at once: holding it would let a later writer's open raise a
    // signal in this process.
    fcntl(fd, F_SETLEASE, F_UNLCK);
    return false;
  }
  return errno == EAGAIN;
}

}  // namespace

void SetOpenObserver(OpenObserver observer) { g_openObserver = observer; }

struct FileFinder::State {
  DIR* dir = nullptr;
  std::string extension;
};

FileFinder::FileFinder(const NativeString& dir, const char* extension) : state_(std::make_unique<State>()) {
  state_->extension = extension;
  state_->dir = opendir(dir.empty() ? "." : dir.c_str());
}

FileFinder::~FileFinder() {
  if (state_->dir) closedir(state_->dir);
}

bool FileFinder::Next(NativeString& name) {
  if (!state_->dir) return false;
  while (const dirent* entry = readdir(state_->dir)) {
    std::string candidate = entry->d_name;
    if (candidate == "." || candidate == "..") continue;
    if (EndsWithIgnoringAsciiCase(candidate, state_->extension.c_str())) {
      name = std::move(candidate);
      return true;
    }
  }
  return false;
}

ReadOnlyFile::~ReadOnlyFile() { Close(); }

bool ReadOnlyFile::Open(const NativeString& path) {
  Close();
  if (g_openObserver) g_openObserver(path, false);
  // O_NONBLOCK keeps a FIFO or a device from stalling the open; only regular
  // files are read, so it never affects the reads that follow.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || HeldOpenForWriting(fd)) {
    ::close(fd);
    return false;
  }
  fd_ = fd;
  return true;
}

bool ReadOnlyFile::Seek(std::uint64_t offset) {
  if (fd_ < 0 || offset > static_cast<std::uint64_t>(LLONG_MAX)) return false;
  return lseek(fd_, static_cast<off_t>(offset), SEEK_SET) >= 0;
}

std::int64_t ReadOnlyFile::Read(void* buffer, std::size_t size) {
  if (fd_ < 0) return -1;
  for (;;) {
    ssize_t got = ::read(fd_, buffer, size);
    if (got >= 0) return got;
    if (errno != EINTR) return -1;
  }
}

void ReadOnlyFile::Close() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
}

bool IsExistingDirectory(const NativeString& path) {
  struct stat info {};
  return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

NativeString CurrentDirectory() {
  std::vector<char> buffer(4096);
  for (;;) {
    if (getcwd(buffer.data(), buffer.size())) return NativeString(buffer.data());
    if (errno != ERANGE || buffer.size() > (1u << 20)) return {};
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace platform
