// Runs a program with arguments and captures what it prints.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "TempFile.h"

struct ProgramResult {
  int Status = -1;  // exit status, or -1 when it did not exit normally
  std::string Out;
  std::string Err;
};

inline std::string ReadAllFrom(int fd) {
  std::string text;
  char buffer[65536];
  ssize_t n;
  while ((n = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, std::size_t(n));
  return text;
}

// env entries ("NAME=value") are added to the inherited environment. With
// stdoutTo the program's standard output goes to that file instead of Out
// ("/dev/full"), or is closed when it is empty.
inline ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                                const std::vector<std::string>& env = {}, const std::string& cwd = {},
                                const char* stdoutTo = nullptr) {
  const int out = UnnamedTempFile("pellomar-out");
  const int err = UnnamedTempFile("pellomar-err");
  const pid_t pid = fork();
  if (pid == 0) {
    if (!stdoutTo) {
      dup2(out, 1);
    } else if (*stdoutTo) {
      const int to = open(stdoutTo, O_WRONLY);
      if (to < 0) _exit(125);
      dup2(to, 1);
    } else {
      close(1);
    }
    dup2(err, 2);
    const int null = open("/dev/null", O_RDONLY);
    dup2(null, 0);
    if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(126);
    for (const auto& e : env) putenv(const_cast<char*>(e.c_str()));
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ProgramResult result;
  result.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  lseek(out, 0, SEEK_SET);
  lseek(err, 0, SEEK_SET);
  result.Out = ReadAllFrom(out);
  result.Err = ReadAllFrom(err);
  // A program killed by a signal says which, for the test's message.
  if (WIFSIGNALED(status)) result.Err += "[killed by signal " + std::to_string(WTERMSIG(status)) + "]";
  close(out);
  close(err);
  return result;
}
