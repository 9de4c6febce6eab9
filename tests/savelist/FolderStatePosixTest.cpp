// Folders that exist but cannot be read, by POSIX means: a loop of symbolic
// links, a name too long for the system, no read permission.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "../support/TempDir.h"
#include "savelist/ViewRules.h"

namespace {

TEST(FolderState, ALoopOfLinksAndATooLongNameAreUnreadable) {
  TempDir dir;
  namespace fs = std::filesystem;
  // The link's target is its own path, so resolving it has no end and the system gives an error
  // other than "not found".
  fs::create_directory_symlink(dir.Path() / "loop", dir.Path() / "loop");
  // Common file systems allow 255 bytes for one name, so 300 bring an error of their own rather
  // than a missing folder.
  const std::string longName(300, 'a');

  const struct {
    const char* Name;
    std::string Dir;
    viewrules::TFolderState Expected;
    bool HasReason;
  } cases[] = {
      {"a name too long for the system", dir.Dir() + longName + "/", viewrules::fsUnreadable, true},
      {"a loop of links", dir.Dir() + "loop/", viewrules::fsUnreadable, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    std::string reason = "stale";
    EXPECT_EQ(viewrules::FolderState(c.Dir, reason), c.Expected);
    EXPECT_EQ(!reason.empty(), c.HasReason) << reason;
  }
}

TEST(FolderState, AFolderWithoutReadPermissionIsUnreadable) {
  // Permission bits do not hold root back: the folder would be read and the expectation below
  // would fail.
  if (geteuid() == 0) GTEST_SKIP() << "root reads every folder";
  TempDir dir;
  namespace fs = std::filesystem;
  fs::create_directories(dir.Path() / "locked");
  fs::permissions(dir.Path() / "locked", fs::perms::none);
  std::string reason;
  EXPECT_EQ(viewrules::FolderState(dir.Dir() + "locked/", reason), viewrules::fsUnreadable);
  EXPECT_FALSE(reason.empty());
  // A recursive delete has to open the folder, so its permissions come back before dir goes out of
  // scope. The checks above are EXPECTs, which let a failing test get this far.
  fs::permissions(dir.Path() / "locked", fs::perms::owner_all);
}

}  // namespace
