#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <vector>

#include "platform/files.h"

namespace platform {

namespace {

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
//
// A writer that opens the file while the lease is held breaks it, and the
// kernel then signals the lease's owner. By default that owner is the whole
// process and the signal SIGIO, whose default action ends the process, and
// which any thread that does not block it may take. So the signal is kept to
// this thread and never delivered: the descriptor's owner is set to this
// thread before the lease is taken (taking a lease sets the owner only when
// none is set), SIGIO is blocked in this thread alone while the lease exists,
// and a break's signal, queued for this thread only, is taken off the queue
// before the thread's signal mask is restored. Nothing process-wide changes:
// no handler is installed, and the owner and signal number belong to this
// descriptor, which nobody else holds.
#if defined(F_SETLEASE) && defined(F_SETOWN_EX) && defined(F_SETSIG)

// Puts back a signal taken off the queue that was not a lease break of ours,
// for the process to receive as it would have.
void Requeue(const siginfo_t& info) {
  siginfo_t copy = info;
  if (syscall(SYS_rt_sigqueueinfo, getpid(), info.si_signo, &copy) != 0) kill(getpid(), info.si_signo);
}

bool HeldOpenForWriting(int fd) {
  sigset_t sigio, previous;
  sigemptyset(&sigio);
  sigaddset(&sigio, SIGIO);
  if (pthread_sigmask(SIG_BLOCK, &sigio, &previous) != 0) return false;
  f_owner_ex owner{F_OWNER_TID, static_cast<pid_t>(syscall(SYS_gettid))};
  bool held = false;
  // F_SETSIG with SIGIO itself (rather than 0) has the signal carry the
  // descriptor, which tells a lease break of ours from any other SIGIO.
  if (fcntl(fd, F_SETOWN_EX, &owner) == 0 && fcntl(fd, F_SETSIG, SIGIO) == 0) {
    if (fcntl(fd, F_SETLEASE, F_RDLCK) == 0) {
      // Released at once: a writer that opened meanwhile waits until then.
      fcntl(fd, F_SETLEASE, F_UNLCK);
    } else {
      held = errno == EAGAIN;
    }
    // A break raises at most one signal a lease, and it is queued for this
    // thread before the release returns. A signal queued for this thread is
    // taken before one queued for the process.
    sigset_t pending;
    if (sigpending(&pending) == 0 && sigismember(&pending, SIGIO)) {
      const timespec now{0, 0};
      siginfo_t info{};
      int taken;
      do {
        taken = sigtimedwait(&sigio, &info, &now);
      } while (taken < 0 && errno == EINTR);
      if (taken == SIGIO && !(info.si_code == POLL_MSG && info.si_fd == fd)) Requeue(info);
    }
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return held;
}

#else

bool HeldOpenForWriting(int) { return false; }

#endif

}  // namespace

struct TFileFinder::TState {
  DIR* dir = nullptr;
  std::string extension;
};

TFileFinder::TFileFinder(const TNativeString& dir, const char* extension) : state_(std::make_unique<TState>()) {
  state_->extension = extension;
  state_->dir = opendir(dir.empty() ? "." : dir.c_str());
}

TFileFinder::~TFileFinder() {
  if (state_->dir) closedir(state_->dir);
}

bool TFileFinder::Next(TNativeString& name) {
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

TReadOnlyFile::~TReadOnlyFile() { Close(); }

bool TReadOnlyFile::Open(const TNativeString& path) {
  Close();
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

bool TReadOnlyFile::Seek(std::uint64_t offset) {
  if (fd_ < 0 || offset > static_cast<std::uint64_t>(LLONG_MAX)) return false;
  return lseek(fd_, static_cast<off_t>(offset), SEEK_SET) >= 0;
}

std::int64_t TReadOnlyFile::Read(void* buffer, std::size_t size) {
  if (fd_ < 0) return -1;
  for (;;) {
    ssize_t got = ::read(fd_, buffer, size);
    if (got >= 0) return got;
    if (errno != EINTR) return -1;
  }
}

void TReadOnlyFile::Close() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
}

bool IsExistingDirectory(const TNativeString& path) {
  struct stat info {};
  return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool IsExistingFile(const TNativeString& path) {
  struct stat info {};
  return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

TNativeString CurrentDirectory() {
  std::vector<char> buffer(4096);
  for (;;) {
    if (getcwd(buffer.data(), buffer.size())) return TNativeString(buffer.data());
    if (errno != ERANGE || buffer.size() > (1u << 20)) return {};
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace platform
