// The read-only file: what it refuses to open, and that it reads what it opens.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "../support/TempDir.h"
#include "SaveWriter.h"
#include "platform/files.h"

namespace fs = std::filesystem;

namespace {

// Each kind of directory entry is tried by name, then a plain file is read to its end. The FIFO
// has no writer, so an open that waited for one would hang the test; getting past it is the proof
// that Open doesn't block.
TEST(ReadOnlyFile, OpensOnlyRegularFilesAndNeverBlocks) {
  TempDir dir;
  savewriter::WriteFile(dir.Path() / "plain", {1, 2, 3, 4, 5});
  ASSERT_EQ(mkfifo((dir.Path() / "fifo").c_str(), 0600), 0);
  fs::create_directory(dir.Path() / "folder");
  // Linking to an existing device gives a character device without the privileges mknod would
  // need.
  fs::create_symlink("/dev/null", dir.Path() / "device");
  fs::create_symlink("plain", dir.Path() / "link");
  // The link points to itself, so resolving it fails with an error instead of reaching a file.
  fs::create_symlink("loop", dir.Path() / "loop");
  const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socketPath = (dir.Path() / "sock").string();
  // The path must leave room for its terminating NUL. copy() writes none, but the address was
  // zeroed, so the byte after the path is already 0.
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  socketPath.copy(address.sun_path, socketPath.size());
  // Binding is what creates the socket's entry in the folder; nothing has to listen on it.
  ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

  struct {
    const char* Name;
    bool Opens;
  } cases[] = {{"plain", true},   {"link", true},  {"fifo", false},    {"folder", false},
               {"device", false}, {"loop", false}, {"missing", false}, {"sock", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    platform::TReadOnlyFile file;
    // Names are appended directly, so Dir() has to end in a slash.
    EXPECT_EQ(file.Open(dir.Dir() + c.Name), c.Opens);
  }
  close(sock);

  platform::TReadOnlyFile file;
  ASSERT_TRUE(file.Open(dir.Dir() + "plain"));
  // Offset 3 in the bytes 1 to 5 leaves 4 and 5: a read of eight returns the two that exist, and
  // the next returns 0 for the end of the file.
  ASSERT_TRUE(file.Seek(3));
  unsigned char buffer[8];
  EXPECT_EQ(file.Read(buffer, sizeof buffer), 2);
  EXPECT_EQ(buffer[0], 4);
  EXPECT_EQ(file.Read(buffer, sizeof buffer), 0);
}

// Size and modification time are compared, but not the access time, which reading may rightly
// change.
TEST(ReadOnlyFile, LeavesTheFileUntouched) {
  TempDir dir;
  const fs::path path = dir.Path() / "x.save";
  savewriter::WriteFile(path, {9, 8, 7});
  struct stat before {};
  ASSERT_EQ(stat(path.c_str(), &before), 0);
  {
    // The inner scope destroys the file object before the second stat, so anything done on closing
    // would show too.
    platform::TReadOnlyFile file;
    ASSERT_TRUE(file.Open(path.string()));
    unsigned char buffer[3];
    EXPECT_EQ(file.Read(buffer, 3), 3);
  }
  struct stat after {};
  ASSERT_EQ(stat(path.c_str(), &after), 0);
  EXPECT_EQ(after.st_size, before.st_size);
  EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
  // Whole seconds alone would miss a write made within the same second as the file's creation.
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
}

// The ending matches whatever its case, and a folder is returned like a file, so callers have to
// tell them apart themselves. A set is compared because directory order is unspecified.
TEST(FileFinder, ListsDirectoriesAndHidesNothingThatMatches) {
  TempDir dir;
  fs::create_directory(dir.Path() / "sub.SAVE");
  savewriter::WriteFile(dir.Path() / "x.save", {});
  platform::TFileFinder finder(dir.Dir(), ".save");
  std::set<std::string> names;
  std::string name;
  while (finder.Next(name)) names.insert(name);
  EXPECT_EQ(names, (std::set<std::string>{"sub.SAVE", "x.save"}));
}

// A path that already ends in a slash gains no second one, which also keeps the root at "/".
TEST(Paths, DirectoryTestAndTrailingDelimiter) {
  TempDir dir;
  savewriter::WriteFile(dir.Path() / "file", {});
  EXPECT_TRUE(platform::IsExistingDirectory(dir.Path().string()));
  EXPECT_FALSE(platform::IsExistingDirectory((dir.Path() / "file").string()));
  EXPECT_FALSE(platform::IsExistingDirectory((dir.Path() / "missing").string()));
  EXPECT_FALSE(platform::IsExistingDirectory(""));
  EXPECT_EQ(platform::WithTrailingDelimiter("/a/b"), "/a/b/");
  EXPECT_EQ(platform::WithTrailingDelimiter("/a/b/"), "/a/b/");
  EXPECT_EQ(platform::WithTrailingDelimiter("/"), "/");
}

// Links are followed: one to a file counts as a file, a dangling one doesn't. Existing is not
// enough, as the folder and the device show.
TEST(Paths, FileTestTakesOnlyRegularFiles) {
  TempDir dir;
  savewriter::WriteFile(dir.Path() / "a.save", {1, 2, 3});
  std::filesystem::create_symlink(dir.Path() / "a.save", dir.Path() / "link.save");
  std::filesystem::create_symlink(dir.Path() / "gone.save", dir.Path() / "dangling.save");
  EXPECT_TRUE(platform::IsExistingFile((dir.Path() / "a.save").string()));
  EXPECT_TRUE(platform::IsExistingFile((dir.Path() / "link.save").string()));
  EXPECT_FALSE(platform::IsExistingFile((dir.Path() / "dangling.save").string()));
  EXPECT_FALSE(platform::IsExistingFile(dir.Path().string()));
  EXPECT_FALSE(platform::IsExistingFile("/dev/null"));
  EXPECT_FALSE(platform::IsExistingFile(""));
}

// The folder is never empty in these cases: a bare name gets "." and a file in the root gets "/".
// A run of slashes before the name is dropped whole, so "Saves//a.save" gives "Saves". A path
// ending in a slash gives an empty name.
TEST(Paths, SplitIntoFolderAndName) {
  struct Case {
    const char* Path;
    const char* Folder;
    const char* Name;
  };
  const Case cases[] = {
      {"/home/u/Saves/a.save", "/home/u/Saves", "a.save"},
      {"Saves/a.save", "Saves", "a.save"},
      {"a.save", ".", "a.save"},
      {"./a.save", ".", "a.save"},
      {"/a.save", "/", "a.save"},
      {"//a.save", "/", "a.save"},
      {"Saves//a.save", "Saves", "a.save"},
      {"Saves/", "Saves", ""},
  };
  for (const Case& c : cases) {
    std::string folder, name;
    platform::SplitFolderAndName(c.Path, folder, name);
    EXPECT_EQ(folder, c.Folder) << c.Path;
    EXPECT_EQ(name, c.Name) << c.Path;
  }
}

}  // namespace
