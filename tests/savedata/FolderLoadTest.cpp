// Loading a whole folder into the collection.
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include "../support/TempDir.h"
#include "SaveWriter.h"
#include "savedata/VordaSaves.h"

namespace fs = std::filesystem;

namespace {

// A multiset makes the comparison independent of directory order and still shows a file that was
// recorded twice.
std::multiset<std::string> Names(const TVordaSaves& saves) {
  std::multiset<std::string> names;
  for (std::int32_t i = 0; i < saves.Count(); ++i) names.insert(saves.Items(i).FileName);
  return names;
}

// The pointer leads into the collection itself, so look the record up again after another load,
// which replaces the records.
const TVordaSave* Find(const TVordaSaves& saves, const std::string& name) {
  for (std::int32_t i = 0; i < saves.Count(); ++i)
    if (saves.Items(i).FileName == name) return &saves.Items(i);
  return nullptr;
}

TEST(FolderLoad, EmptyMissingAndSavelessFoldersGiveNothing) {
  TempDir dir;
  TVordaSaves saves;
  saves.LoadFromDirectory(dir.Dir());
  EXPECT_EQ(saves.Count(), 0);

  savewriter::WriteFile(dir.Path() / "notes.txt", {1, 2, 3});
  // This is an intact save under the wrong extension: the name alone must keep it out.
  savewriter::WriteFile(dir.Path() / "a.sav", savewriter::BuildSave(savewriter::SampleSave(0, 4, 4)));
  saves.LoadFromDirectory(dir.Dir());
  EXPECT_EQ(saves.Count(), 0);

  // A folder that does not exist counts as an empty one; an exception from the load would fail the
  // test.
  saves.LoadFromDirectory(dir.Dir() + "missing/");
  EXPECT_EQ(saves.Count(), 0);
}

TEST(FolderLoad, ExtensionMatchesAsTheWindowsWildcardDoes) {
  TempDir dir;
  const auto save = savewriter::BuildSave(savewriter::SampleSave(1, 4, 4));
  // Every file holds the same valid save, so only the name decides. The bare ".save" must match,
  // although std::filesystem sees no extension in it, while "fsave" lacks the dot.
  for (const char* name : {"a.save", "B.SAVE", "c.Save", ".save", "d.save.bak", "e.sav", "fsave", "g.save~"})
    savewriter::WriteFile(dir.Path() / name, save);
  TVordaSaves saves;
  saves.LoadFromDirectory(dir.Dir());
  EXPECT_EQ(Names(saves), (std::multiset<std::string>{".save", "B.SAVE", "a.save", "c.Save"}));
  // The sample's chapter is its index plus one, here 1 + 1 = 2. It is never 0, the value a record
  // keeps when its file was not read.
  for (std::int32_t i = 0; i < saves.Count(); ++i) EXPECT_EQ(saves.Items(i).Chapter, 2u);
}

TEST(FolderLoad, EntriesThatCannotBeReadStillGiveRecords) {
  TempDir dir;
  savewriter::WriteFile(dir.Path() / "good.save", savewriter::BuildSave(savewriter::SampleSave(2, 8, 6)));
  savewriter::WriteFile(dir.Path() / "short.save", savewriter::Bytes(10, 0));
  fs::create_directory(dir.Path() / "folder.save");
  // Opening a pipe for reading normally blocks until a writer comes, and none ever does here, so a
  // loader that simply opened it would hang.
  ASSERT_EQ(mkfifo((dir.Path() / "pipe.save").c_str(), 0600), 0);
  // /dev/zero never reports an end, so reading it whole would not finish.
  fs::create_symlink("/dev/zero", dir.Path() / "zero.save");
  // The folder lists this link, but opening it fails because its target does not exist.
  fs::create_symlink(dir.Path() / "nowhere", dir.Path() / "dangling.save");

  TVordaSaves saves;
  saves.LoadFromDirectory(dir.Dir());
  // Five unreadable entries and good.save make six: an entry that fails keeps its place in the
  // collection.
  ASSERT_EQ(saves.Count(), 6);
  for (const char* name : {"short.save", "folder.save", "pipe.save", "zero.save", "dangling.save"}) {
    SCOPED_TRACE(name);
    const TVordaSave* record = Find(saves, name);
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(record->Name.empty());
    EXPECT_EQ(record->DateTime.Value(), 0u);
    EXPECT_EQ(record->Screenshot, nullptr);
    EXPECT_EQ(record->Chapter, 0u);
  }
  const TVordaSave* good = Find(saves, "good.save");
  ASSERT_NE(good, nullptr);
  EXPECT_EQ(good->Chapter, 3u);
  ASSERT_NE(good->Screenshot, nullptr);
  EXPECT_EQ(good->Screenshot->Width(), 8);
}

TEST(FolderLoad, FileHeldOpenForWritingIsNotReadOnAnyNumberOfThreads) {
  // While a writer holds a file open, Linux refuses the read lease the
  // loader asks for; without lease support the file would simply be read.
  // The other files are read, on one thread or on several, and the calling
  // thread's signal mask is what it was, SIGIO blocked by the caller or not.
  TempDir dir;
  for (int i = 0; i < 6; ++i)
    savewriter::WriteFile(dir.Path() / ("s" + std::to_string(i) + ".save"),
                          savewriter::BuildSave(savewriter::SampleSave(3, 4, 4)));
  const fs::path busy = dir.Path() / "s2.save";
  // Each number of threads runs with SIGIO blocked and unblocked, since restoring the mask and
  // merely unblocking the signal look the same when it was unblocked to begin with.
  const struct {
    unsigned Jobs;
    bool CallerBlocksSigio;
  } cases[] = {{1, false}, {4, false}, {1, true}, {4, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE("jobs " + std::to_string(c.Jobs) + (c.CallerBlocksSigio ? ", SIGIO blocked" : ""));
    sigset_t sigio, before, after;
    sigemptyset(&sigio);
    sigaddset(&sigio, SIGIO);
    ASSERT_EQ(pthread_sigmask(c.CallerBlocksSigio ? SIG_BLOCK : SIG_UNBLOCK, &sigio, &before), 0);
    // With a null set this call only queries. It overwrites the mask stored by the call above, so
    // before holds the caller's mask as the load will find it.
    pthread_sigmask(SIG_SETMASK, nullptr, &before);
    TLoadSettings settings;
    settings.Jobs = c.Jobs;
    TVordaSaves saves;
    {
      // Mode "r+b" opens for writing without truncating, so the save stays intact for the second
      // load below.
      FILE* writer = std::fopen(busy.c_str(), "r+b");
      ASSERT_NE(writer, nullptr);
      saves.LoadFromDirectory(dir.Dir(), settings);
      std::fclose(writer);
    }
    pthread_sigmask(SIG_SETMASK, nullptr, &after);
    EXPECT_EQ(sigismember(&after, SIGIO), sigismember(&before, SIGIO));
    ASSERT_EQ(saves.Count(), 6);
    for (std::int32_t i = 0; i < saves.Count(); ++i) {
      const TVordaSave& save = saves.Items(i);
      const bool held = save.FileName == "s2.save";
      // The held file still gets a record, with chapter 0 and no name. The others show chapter 4,
      // from sample index 3.
      EXPECT_EQ(save.Chapter, held ? 0u : 4u) << save.FileName;
      EXPECT_EQ(save.Name.empty(), held) << save.FileName;
    }

    // The writer is closed now, so the same file reads normally and all six records show chapter
    // 4.
    saves.LoadFromDirectory(dir.Dir(), settings);
    ASSERT_EQ(saves.Count(), 6);
    for (std::int32_t i = 0; i < saves.Count(); ++i) EXPECT_EQ(saves.Items(i).Chapter, 4u);
    // This undoes the blocking cases, so that SIGIO does not stay blocked for the tests that
    // follow.
    pthread_sigmask(SIG_UNBLOCK, &sigio, nullptr);
  }
}

TEST(FolderLoad, NameThatIsNotUtf8StillOpens) {
  TempDir dir;
  // Neither byte is valid UTF-8 here: 0xE9 would need continuation bytes but a space follows, and
  // 0xFF never occurs in UTF-8.
  const std::string name = "caf\xE9 \xFF.save";  // Latin-1 bytes
  savewriter::WriteFile(dir.Path() / name, savewriter::BuildSave(savewriter::SampleSave(4, 4, 4)));
  TVordaSaves saves;
  saves.LoadFromDirectory(dir.Dir());
  ASSERT_EQ(saves.Count(), 1);
  // The record keeps the raw bytes, which are needed to open the file again. Only DisplayName
  // replaces each bad byte with U+FFFD.
  EXPECT_EQ(saves.Items(0).FileName, name);
  EXPECT_EQ(saves.Items(0).Chapter, 5u);
  EXPECT_EQ(platform::DisplayName(saves.Items(0).FileName), u"caf\uFFFD \uFFFD.save");
}

TEST(FolderLoad, ReloadReplacesEveryRecord) {
  TempDir first, second;
  savewriter::WriteFile(first.Path() / "one.save", savewriter::BuildSave(savewriter::SampleSave(0, 4, 4)));
  savewriter::WriteFile(first.Path() / "two.save", savewriter::BuildSave(savewriter::SampleSave(1, 4, 4)));
  savewriter::WriteFile(second.Path() / "three.save", savewriter::BuildSave(savewriter::SampleSave(2, 4, 4)));
  TVordaSaves saves;
  saves.LoadFromDirectory(first.Dir());
  EXPECT_EQ(saves.Count(), 2);
  saves.LoadFromDirectory(second.Dir());
  // The second folder has fewer files than the first, so a leftover record would show up here.
  EXPECT_EQ(Names(saves), std::multiset<std::string>{"three.save"});
}

TEST(FolderLoad, UnreadableFileGivesItsName) {
  // Permission bits do not stop root, so the file would be read and give chapter 1 instead of 0.
  if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
  TempDir dir;
  const fs::path path = dir.Path() / "locked.save";
  savewriter::WriteFile(path, savewriter::BuildSave(savewriter::SampleSave(0, 4, 4)));
  fs::permissions(path, fs::perms::none);
  TVordaSaves saves;
  saves.LoadFromDirectory(dir.Dir());
  ASSERT_EQ(saves.Count(), 1);
  EXPECT_EQ(saves.Items(0).Chapter, 0u);
}

}  // namespace
