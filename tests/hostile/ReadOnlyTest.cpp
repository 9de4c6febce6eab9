// The lister only reads: run under strace, it makes no call that could
// write, create, rename or delete anything in the save folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "../support/TempDir.h"
#include "Child.h"
#include "HostileFolder.h"
#include "SaveWriter.h"

namespace hostile {
namespace {

constexpr double kHangLimit = 30;

// Every call that opens a file or changes the file system by name or by
// descriptor. A '?' lets strace skip a call the machine does not have.
constexpr const char* kTraced =
    "trace=?open,openat,?openat2,?creat,?rename,renameat,?renameat2,?unlink,unlinkat,truncate,ftruncate,"
    "?mkdir,mkdirat,?rmdir,?link,linkat,?symlink,symlinkat,?chmod,fchmod,fchmodat,?chown,fchown,fchownat,"
    "?lchown,utimensat,?utimes,?futimesat,setxattr,lsetxattr,fsetxattr,removexattr,lremovexattr,fremovexattr";

// Open flags that could change a file.
constexpr const char* kWritingFlags[] = {"O_WRONLY", "O_RDWR", "O_CREAT", "O_TRUNC", "O_APPEND", "O_TMPFILE"};

bool OpensForWriting(const std::string& line) {
  for (const char* flag : kWritingFlags)
    if (line.find(flag) != std::string::npos) return true;
  return false;
}

// The call of a line of strace -f: "PID call(arguments) = result". A call
// that another thread interrupts shows as "PID call(arguments <unfinished
// ...>" and later "PID <... call resumed>) = result".
std::string CallName(const std::string& line) {
  const std::string resumed = "<... ";
  const std::size_t at = line.find(resumed);
  if (at != std::string::npos) {
    const std::size_t start = at + resumed.size();
    const std::size_t end = line.find(" resumed>", start);
    return end == std::string::npos ? std::string() : line.substr(start, end - start);
  }
  const std::size_t start = line.find_first_not_of("0123456789 ");
  const std::size_t end = line.find('(', start);
  return start == std::string::npos || end == std::string::npos ? std::string() : line.substr(start, end - start);
}

TEST(ReadOnly, TheListerOpensSaveFilesForReadingOnlyAndChangesNothing) {
  TempDir dir;
  std::set<std::string> plainSaves;  // regular files with plain names: each must be seen opened
  for (std::uint32_t i = 0; i < 5; ++i) {
    const std::string name = "save-" + std::to_string(i) + ".save";
    savewriter::WriteFile(dir.Path() / name, savewriter::BuildSave(savewriter::SampleSave(i, 8, 6, 100)));
    plainSaves.insert(dir.Dir() + name);
  }
  for (const Entry& entry : HostileEntries()) entry.Make(dir.Path());

  TempDir logDir;
  const std::string log = logDir.Dir() + "strace.log";
  // LeakSanitizer cannot work under ptrace; in a sanitizer build the leak
  // check is left to the other tests.
  const char* asan = std::getenv("ASAN_OPTIONS");
  const std::string noLeakCheck = std::string("ASAN_OPTIONS=") + (asan ? asan : "") + ":detect_leaks=0";
  const ChildResult run = RunWithHangLimit(
      {"/usr/bin/strace", "-f", "-qq", "-y", "-e", kTraced, "-o", log, ListerPath(), "--json", dir.Path().string()},
      kHangLimit, false, {noLeakCheck});
  ASSERT_FALSE(run.Hung);
  if (run.Status != 0 && run.Err.find("ptrace") != std::string::npos)
    GTEST_SKIP() << "strace cannot trace here: " << run.Err;
  ASSERT_EQ(run.Status, 0) << run.Err;

  // A call is about the folder when its path, or the path strace shows for
  // a descriptor (-y), lies in it.
  const std::string folder = dir.Path().string();
  std::ifstream in(log);
  std::string line;
  std::set<std::string> opened;
  int calls = 0;
  while (std::getline(in, line)) {
    if (line.find(folder) == std::string::npos) continue;
    const std::string name = CallName(line);
    ASSERT_FALSE(name.empty()) << line;
    ++calls;
    if (name == "open" || name == "openat" || name == "openat2") {
      EXPECT_FALSE(OpensForWriting(line)) << "opened for writing: " << line;
      // Files are opened by name relative to the folder's descriptor; -y
      // shows the path of the descriptor the open gives.
      for (const std::string& save : plainSaves)
        if (line.find('<' + save + '>') != std::string::npos) opened.insert(save);
    } else {
      ADD_FAILURE() << "changes the folder: " << line;
    }
  }
  std::printf("%d traced calls on the save folder\n", calls);
  // Without this the test would pass on a trace that missed the opens.
  EXPECT_EQ(opened, plainSaves);
}

}  // namespace
}  // namespace hostile
