#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/filereplacement.h"

namespace platform {

namespace {

// Longest name of one folder entry on the file systems Linux mounts.
constexpr std::size_t kNameMax = 255;

// Tries before giving up on finding a free name, which only a folder full
// of names of this pattern would exhaust.
constexpr int kNameTries = 100;

// A name for the new file: hidden, so that a file manager listing the folder
// meanwhile does not show it, and unlikely to be taken, "." + target's name
// + "." + a suffix that differs with the process, the attempt and the time.
std::string TemporaryPath(const std::string& target, int attempt) {
  const std::size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  char suffix[64];
  std::snprintf(suffix, sizeof suffix, ".%ld-%d-%lx.part", long(getpid()), attempt,
                static_cast<unsigned long>(now.tv_nsec));
  // The name is cut, not the suffix, to stay within an entry's length.
  const std::size_t room = kNameMax - 1 - std::strlen(suffix);
  if (name.size() > room) name.resize(room);
  return folder + "." + name + suffix;
}

}  // namespace

TFileReplacement::~TFileReplacement() { Discard(); }

bool TFileReplacement::Fail(std::string why) {
  failure_ = std::move(why);
  Discard();
  return false;
}

bool TFileReplacement::Fail(int error) { return Fail(std::strerror(error)); }

void TFileReplacement::Discard() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  if (!temporary_.empty()) unlink(temporary_.c_str());
  temporary_.clear();
}

// Only lstat and stat: opening a FIFO would wait for a writer, and opening a
// device may have effects of its own.
bool TFileReplacement::TargetMayBeReplaced() {
  struct stat link {};
  if (lstat(target_.c_str(), &link) != 0) {
    if (errno == ENOENT) return true;
    return Fail(errno);
  }
  if (!S_ISREG(link.st_mode) && !S_ISLNK(link.st_mode)) return Fail("it is not a regular file");
  if (!haveKeep_) return true;
  // A link that leads nowhere is no file to keep.
  struct stat file {};
  if (stat(target_.c_str(), &file) != 0) return true;
  if (file.st_dev == keepDevice_ && file.st_ino == keepInode_) return Fail("it is the input file");
  return true;
}

bool TFileReplacement::Begin(const std::string& target, const std::string& keep) {
  Discard();
  failure_.clear();
  target_ = target;
  haveKeep_ = false;
  if (target_.empty()) return Fail(ENOENT);
  struct stat keepInfo {};
  if (!keep.empty() && stat(keep.c_str(), &keepInfo) == 0) {
    haveKeep_ = true;
    keepDevice_ = keepInfo.st_dev;
    keepInode_ = keepInfo.st_ino;
  }
  if (!TargetMayBeReplaced()) return false;
  for (int attempt = 0; attempt < kNameTries; ++attempt) {
    const std::string path = TemporaryPath(target_, attempt);
    // 0666 less the umask, as any program's new file.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd >= 0) {
      fd_ = fd;
      temporary_ = path;
      return true;
    }
    if (errno != EEXIST) return Fail(errno);
  }
  return Fail(EEXIST);
}

bool TFileReplacement::Write(const void* data, std::size_t size) {
  if (fd_ < 0) return Fail(EBADF);
  const auto* bytes = static_cast<const unsigned char*>(data);
  while (size > 0) {
    const ssize_t written = write(fd_, bytes, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return Fail(errno);
    }
    if (written == 0) return Fail(EIO);
    bytes += written;
    size -= std::size_t(written);
  }
  return true;
}

bool TFileReplacement::Commit() {
  if (fd_ < 0) return Fail(EBADF);
  // Some file systems (NFS among them) report a failed write only here.
  const int fd = fd_;
  fd_ = -1;
  if (close(fd) != 0) return Fail(errno);
  if (!TargetMayBeReplaced()) return false;
  if (rename(temporary_.c_str(), target_.c_str()) != 0) return Fail(errno);
  temporary_.clear();
  return true;
}

void ReportFileSizeLimitAsError() { signal(SIGXFSZ, SIG_IGN); }

}  // namespace platform
