#include "Child.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "../support/TempFile.h"

namespace hostile {

namespace {

// The user and group nobody on Debian.
constexpr uid_t kNobody = 65534;

std::string ReadAll(int fd) {
  std::string text;
  char buffer[65536];
  lseek(fd, 0, SEEK_SET);
  ssize_t n;
  while ((n = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, std::size_t(n));
  return text;
}

// An unnamed temporary file for the child's output: a pipe could fill up
// and stall a child that prints a lot while nobody reads.
int TempFile() {
  const int fd = UnnamedTempFile("pellomar-hostile");
  if (fd < 0) throw std::runtime_error("mkstemp");
  return fd;
}

// The peak resident memory of the running program pid ("VmHWM"), or -1.
// This is the program's own: the rusage that wait4 gives also counts the
// memory of this test process, which the child had until its exec.
long PeakOfRunning(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string key;
  while (status >> key) {
    if (key == "VmHWM:") {
      long kib = -1;
      status >> kib;
      return kib;
    }
    status.ignore(1 << 12, '\n');
  }
  return -1;
}

}  // namespace

ChildResult RunWithHangLimit(const std::vector<std::string>& argv, double limitSeconds, bool asNobody,
                             const std::vector<std::string>& extraEnvironment, bool keepOut) {
  const int out = TempFile();
  const int err = TempFile();
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  // Closed by the exec: its end tells that the program runs.
  int started[2];
  if (pipe2(started, O_CLOEXEC) != 0) throw std::runtime_error("pipe2");

  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork");
  if (pid == 0) {
    close(started[0]);
    dup2(out, 1);
    dup2(err, 2);
    const int null = open("/dev/null", O_RDONLY);
    dup2(null, 0);
    for (const auto& variable : extraEnvironment) putenv(const_cast<char*>(variable.c_str()));
    if (asNobody && (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0))
      _exit(kCannotDropPrivileges);
    execv(args[0], args.data());
    _exit(127);
  }
  close(started[1]);
  char ignored;
  while (read(started[0], &ignored, 1) < 0 && errno == EINTR) {
  }
  close(started[0]);

  ChildResult result;
  int status = 0;
  rusage usage{};
  long polledPeak = -1;
  const auto deadline = start + std::chrono::duration<double>(limitSeconds);
  for (;;) {
    polledPeak = std::max(polledPeak, PeakOfRunning(pid));
    const pid_t done = wait4(pid, &status, WNOHANG, &usage);
    if (done == pid) break;
    if (std::chrono::steady_clock::now() >= deadline) {
      kill(pid, SIGKILL);
      wait4(pid, &status, 0, &usage);
      result.Hung = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  result.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  result.Exited = !result.Hung && WIFEXITED(status);
  result.Status = result.Exited ? WEXITSTATUS(status) : -1;
  // A program too short-lived to be polled gets the upper bound.
  result.PeakKiB = polledPeak > 0 ? polledPeak : usage.ru_maxrss;
  result.OutBytes = std::uint64_t(lseek(out, 0, SEEK_END));
  if (keepOut) result.Out = ReadAll(out);
  result.Err = ReadAll(err);
  close(out);
  close(err);
  return result;
}

}  // namespace hostile
