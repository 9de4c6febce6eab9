// Following the folder through the system's own watch while its
// permissions are taken away and given back.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "../support/TempDir.h"
#include "SystemWatch.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Whether this process is shut out of a folder without permissions.
bool PermissionsHold(const fs::path& dir) {
  if (geteuid() == 0) return false;
  // Tried out rather than concluded from the user: mode 0, one attempt to open, then 0755 again.
  // This also finds a process that has extra privileges under another user id. The folder is left
  // at 0755 whatever its mode was before.
  chmod(dir.c_str(), 0);
  DIR* listing = opendir(dir.c_str());
  if (listing) closedir(listing);
  chmod(dir.c_str(), 0755);
  return listing == nullptr;
}

// The part after the colon is the system's own text for EACCES, compared word for word.
const std::u16string kUnreadable = u"This folder cannot be read: Permission denied";

TEST(FollowingThroughTheSystem, PermissionsRestored) {
  TempDir root;
  const fs::path dir = root.Path() / "saves";
  fs::create_directories(dir);
  if (!PermissionsHold(dir)) GTEST_SKIP() << "this user reads a folder whatever its permissions";
  WriteSaves(dir, {"a.save", "b.save"});
  // The second round relies on the chmod to 0755 further down, which leaves the folder readable
  // with both saves still in it.
  for (const bool readableFirst : {false, true}) {
    SCOPED_TRACE(readableFirst ? "made unreadable while followed" : "unreadable from the start");
    TCycleRig rig(true);
    if (readableFirst) {
      rig.Start(dir);
      ASSERT_EQ(rig.View.Rows.size(), 2U);
      chmod(dir.c_str(), 0);
      // Reloading by hand brings the unreadable state about whatever the watch reports of a chmod.
      // The next test leaves that to the following itself.
      rig.Cycle.Reload();
      ASSERT_TRUE(rig.Settle());
    } else {
      chmod(dir.c_str(), 0);
      rig.Start(dir);
    }
    EXPECT_EQ(rig.View.EmptyText, kUnreadable);
    EXPECT_TRUE(rig.View.Rows.empty());
    chmod(dir.c_str(), 0755);
    // One interval between looks, plus a second for the load to come through.
    EXPECT_TRUE(Within(rig, kLookAgain + 1s, [&] { return rig.View.Rows.size() == 2; }));
    EXPECT_EQ(rig.View.EmptyText, u"");
    EXPECT_FALSE(rig.Cycle.LookingNowAndThen());
  }
}

TEST(FollowingThroughTheSystem, PermissionsTakenAwayWhileFollowed) {
  TempDir root;
  const fs::path dir = root.Path() / "saves";
  fs::create_directories(dir);
  if (!PermissionsHold(dir)) GTEST_SKIP() << "this user reads a folder whatever its permissions";
  WriteSaves(dir, {"a.save", "b.save"});
  TCycleRig rig(true);
  rig.Start(dir);
  chmod(dir.c_str(), 0);
  EXPECT_TRUE(Within(rig, kLookAgain + 1s, [&] { return rig.View.EmptyText == kUnreadable; }));
  chmod(dir.c_str(), 0755);
  EXPECT_TRUE(Within(rig, kLookAgain + 1s, [&] { return rig.View.Rows.size() == 2; }));
}

TEST(FollowingThroughTheSystem, AnUnreadableFolderSaysWhy) {
  TempDir root;
  const fs::path dir = root.Path() / "locked";
  fs::create_directories(dir);
  if (!PermissionsHold(dir)) GTEST_SKIP() << "this user reads a folder whatever its permissions";
  // Written while the folder is still open, as mode 0 lets no file be created in it.
  WriteSaves(dir, {"a.save"});
  chmod(dir.c_str(), 0);
  TCycleRig rig(true);
  rig.Start(dir);
  EXPECT_EQ(rig.View.EmptyText, kUnreadable);
  // The reason stands where the rows would be, and is repeated neither in the status nor as an
  // error message.
  EXPECT_EQ(rig.View.Status, u"");
  EXPECT_TRUE(rig.View.Errors.empty());
  chmod(dir.c_str(), 0755);
}

}  // namespace
