#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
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
// which any thread that does not block it may take. So the signal is confined to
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

sigset_t OnlySigio() {
  sigset_t sigio;
  sigemptyset(&sigio);
  sigaddset(&sigio, SIGIO);
  return sigio;
}

// The thread's file-opening scopes: while one lives, SIGIO stays blocked in
// the thread and its id is known, so that each file's lease costs neither
// the blocking and unblocking nor the look-up of the id; and the signals of
// breaks are taken off the queue once, as the scope ends, rather than looked
// for after every file.
struct TOpeningScopes {
  int Depth = 0;
  bool Blocked = false;  // SIGIO blocked for the outermost scope
  pid_t Tid = 0;
  sigset_t Previous;    // the thread's mask before it
  bool Leased = false;  // a lease was taken in the scope
  int LowestFd = 0;     // the descriptors leases were taken on
  int HighestFd = 0;
};
thread_local TOpeningScopes scopes;

// Takes a pending SIGIO of this thread off the queue, if there is one, and
// puts it back for the process unless it is a lease break's: queued for
// this thread, with the descriptor of a lease taken here (one of those
// between lowestFd and highestFd). A break raises at most one signal a
// lease, queued for this thread before the release of the lease returns;
// SIGIO is not a real-time signal, so a second break while one is queued
// adds nothing. A signal queued for this thread is taken before one queued
// for the process.
void TakeLeaseBreak(const sigset_t& sigio, int lowestFd, int highestFd) {
  sigset_t pending;
  if (sigpending(&pending) != 0 || !sigismember(&pending, SIGIO)) return;
  const timespec now{0, 0};
  siginfo_t info{};
  int taken;
  do {
    taken = sigtimedwait(&sigio, &info, &now);
  } while (taken < 0 && errno == EINTR);
  if (taken == SIGIO && !(info.si_code == POLL_MSG && info.si_fd >= lowestFd && info.si_fd <= highestFd)) Requeue(info);
}

// Whether the regular file fd is held open for writing by anyone: nullopt
// when that cannot be tried here, and then the file may be anything. A
// lease is granted only on a regular file, so a lease taken tells both.
std::optional<bool> HeldOpenForWriting(int fd) {
  const sigset_t sigio = OnlySigio();
  sigset_t previous;
  const bool scoped = scopes.Blocked;
  if (!scoped && pthread_sigmask(SIG_BLOCK, &sigio, &previous) != 0) return std::nullopt;
  f_owner_ex owner{F_OWNER_TID, scoped ? scopes.Tid : static_cast<pid_t>(syscall(SYS_gettid))};
  std::optional<bool> held;
  // F_SETSIG with SIGIO itself (rather than 0) has the signal carry the
  // descriptor, which tells a lease break of ours from any other SIGIO.
  if (fcntl(fd, F_SETOWN_EX, &owner) == 0 && fcntl(fd, F_SETSIG, SIGIO) == 0) {
    if (fcntl(fd, F_SETLEASE, F_RDLCK) == 0) {
      // Released at once: a writer that opened meanwhile waits until then.
      fcntl(fd, F_SETLEASE, F_UNLCK);
      held = false;
    } else if (errno == EAGAIN) {
      held = true;
    }
    if (!scoped) {
      TakeLeaseBreak(sigio, fd, fd);
    } else if (held == false) {
      // The lease was taken: a break's signal waits for the end of the scope.
      scopes.LowestFd = scopes.Leased ? std::min(scopes.LowestFd, fd) : fd;
      scopes.HighestFd = scopes.Leased ? std::max(scopes.HighestFd, fd) : fd;
      scopes.Leased = true;
    }
  }
  if (!scoped) pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return held;
}

void EnterOpeningScope() {
  if (scopes.Depth++ > 0) return;
  const sigset_t sigio = OnlySigio();
  scopes.Blocked = pthread_sigmask(SIG_BLOCK, &sigio, &scopes.Previous) == 0;
  scopes.Tid = static_cast<pid_t>(syscall(SYS_gettid));
  scopes.Leased = false;
}

void LeaveOpeningScope() {
  if (--scopes.Depth > 0) return;
  // Before SIGIO is let through again: a break's signal, delivered, would
  // end the process.
  if (scopes.Blocked && scopes.Leased) TakeLeaseBreak(OnlySigio(), scopes.LowestFd, scopes.HighestFd);
  if (scopes.Blocked) pthread_sigmask(SIG_SETMASK, &scopes.Previous, nullptr);
  scopes.Blocked = false;
  scopes.Leased = false;
}

#else

std::optional<bool> HeldOpenForWriting(int) { return std::nullopt; }
void EnterOpeningScope() {}
void LeaveOpeningScope() {}

#endif

std::string ErrorText(int error) { return std::error_code(error, std::generic_category()).message(); }

#ifdef O_PATH
constexpr int kSearchOnly = O_PATH;
#else
constexpr int kSearchOnly = O_RDONLY;
#endif

// Opens path with flags, as open() would. A path longer than open() takes is
// followed one name at a time from the root or the current directory, the
// folders on the way opened for searching only, as the system's own lookup
// needs no more of them. Gives -1 with errno set on failure.
int OpenLongPath(const std::string& path, int flags) {
  const int fd = ::open(path.empty() ? "." : path.c_str(), flags | O_CLOEXEC);
  if (fd >= 0 || errno != ENAMETOOLONG) return fd;
  int at = ::open(path[0] == '/' ? "/" : ".", kSearchOnly | O_DIRECTORY | O_CLOEXEC);
  std::size_t start = 0;
  while (at >= 0) {
    while (start < path.size() && path[start] == '/') ++start;
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    std::size_t next = end;
    while (next < path.size() && path[next] == '/') ++next;
    const bool last = next >= path.size();
    // A trailing delimiter asks for a directory, as it does of open().
    const int nameFlags = last ? (flags | (end < path.size() ? O_DIRECTORY : 0)) : (kSearchOnly | O_DIRECTORY);
    const int opened = ::openat(at, path.substr(start, end - start).c_str(), nameFlags | O_CLOEXEC);
    const int error = errno;
    ::close(at);
    errno = error;
    if (last) return opened;
    at = opened;
    start = next;
  }
  return -1;
}

}  // namespace

struct TFolder::TState {
  int fd = -1;
  std::string failure;
};

TFolder::TFolder(const TNativeString& path) : state_(std::make_unique<TState>()) {
  state_->fd = OpenLongPath(path, O_RDONLY | O_DIRECTORY);
  if (state_->fd < 0) state_->failure = ErrorText(errno);
}

TFolder::~TFolder() {
  if (state_->fd >= 0) ::close(state_->fd);
}

bool TFolder::IsOpen() const { return state_->fd >= 0; }

const std::string& TFolder::Failure() const { return state_->failure; }

struct TFileFinder::TState {
  DIR* dir = nullptr;
  std::string extension;
  std::string failure;
};

TFileFinder::TFileFinder(const TFolder& folder, const char* extension) : state_(std::make_unique<TState>()) {
  state_->extension = extension;
  if (!folder.IsOpen()) {
    state_->failure = folder.Failure();
    return;
  }
  // A listing of its own, so that the folder's descriptor keeps no position.
  const int fd = ::openat(folder.state_->fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) state_->dir = fdopendir(fd);
  if (!state_->dir) {
    state_->failure = ErrorText(errno);
    if (fd >= 0) ::close(fd);
  }
}

TFileFinder::~TFileFinder() {
  if (state_ && state_->dir) closedir(state_->dir);
}

bool TFileFinder::Next(TNativeString& name) {
  if (!state_->dir) return false;
  for (;;) {
    errno = 0;
    const dirent* entry = readdir(state_->dir);
    if (!entry) break;
    std::string candidate = entry->d_name;
    if (candidate == "." || candidate == "..") continue;
    if (EndsWithIgnoringAsciiCase(candidate, state_->extension.c_str())) {
      name = std::move(candidate);
      return true;
    }
  }
  if (errno != 0) state_->failure = ErrorText(errno);
  closedir(state_->dir);
  state_->dir = nullptr;
  return false;
}

const std::string& TFileFinder::Failure() const { return state_->failure; }

TFileOpeningScope::TFileOpeningScope() { EnterOpeningScope(); }

TFileOpeningScope::~TFileOpeningScope() { LeaveOpeningScope(); }

TReadOnlyFile::~TReadOnlyFile() { Close(); }

namespace {

// O_NONBLOCK keeps a FIFO or a device from stalling the open; only regular
// files are read, so it never affects the reads that follow.
constexpr int kReadFlags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

// fd when it is a regular file that no writer holds open, else closed and -1.
// A lease that could be taken tells that it is a regular file; only where
// none could be tried is the file's kind asked for.
int ReadableOrClosed(int fd) {
  if (fd < 0) return -1;
  const std::optional<bool> held = HeldOpenForWriting(fd);
  bool readable = held == false;
  if (!held) {
    struct stat info {};
    readable = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  }
  if (!readable) {
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

bool TReadOnlyFile::Open(const TNativeString& path) {
  Close();
  fd_ = ReadableOrClosed(OpenLongPath(path, kReadFlags));
  return fd_ >= 0;
}

bool TReadOnlyFile::Open(const TFolder& folder, const TNativeString& name) {
  Close();
  if (!folder.IsOpen()) return false;
  fd_ = ReadableOrClosed(::openat(folder.state_->fd, name.c_str(), kReadFlags));
  if (fd_ >= 0) hold_ = ReadHoldFor(name);
  return fd_ >= 0;
}

bool TReadOnlyFile::Seek(std::uint64_t offset) {
  if (fd_ < 0 || offset > static_cast<std::uint64_t>(LLONG_MAX)) return false;
  return lseek(fd_, static_cast<off_t>(offset), SEEK_SET) >= 0;
}

std::int64_t TReadOnlyFile::Read(void* buffer, std::size_t size) {
  if (fd_ < 0) return -1;
  if (hold_) hold_->Hold();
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
  if (hold_) std::exchange(hold_, nullptr)->Closed();
}

bool IsExistingDirectory(const TNativeString& path) {
  if (path.empty()) return false;
  struct stat info {};
  if (stat(path.c_str(), &info) == 0) return S_ISDIR(info.st_mode);
  if (errno != ENAMETOOLONG) return false;
  const int fd = OpenLongPath(path, kSearchOnly | O_DIRECTORY);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

bool IsExistingFile(const TNativeString& path) {
  if (path.empty()) return false;
  struct stat info {};
  if (stat(path.c_str(), &info) == 0) return S_ISREG(info.st_mode);
  if (errno != ENAMETOOLONG) return false;
  const int fd = OpenLongPath(path, kSearchOnly);
  if (fd < 0) return false;
  const bool regular = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  ::close(fd);
  return regular;
}

std::string LookupFailure(const TNativeString& path) {
  if (path.empty()) return {};
  struct stat info {};
  if (stat(path.c_str(), &info) == 0) return {};
  int error = errno;
  if (error == ENAMETOOLONG) {
    const int fd = OpenLongPath(path, kSearchOnly);
    if (fd >= 0) {
      ::close(fd);
      return {};
    }
    error = errno;
  }
  if (error == ENOENT || error == ENOTDIR) return {};
  return ErrorText(error);
}

TNativeString CurrentDirectory() {
  // A longer name could not be handed back to the system whole; "." names
  // the same folder for every use this process makes of it.
  std::vector<char> buffer(PATH_MAX);
  if (getcwd(buffer.data(), buffer.size())) return TNativeString(buffer.data());
  return ".";
}

}  // namespace platform
