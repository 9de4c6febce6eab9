// Memory that runs out while a folder is read: the file being read gets an
// incomplete record holding what was read before, as on a read error, and
// the load goes on with the others, on one thread and on several.
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <new>
#include <optional>
#include <string>

#include "../support/NativeNames.h"
#include "../support/TempDir.h"
#include "SaveWriter.h"
#include "savedata/SaveReader.h"
#include "savedata/VordaSaves.h"

namespace {

// Which allocation fails: of one kind, for one file or (empty) for all.
struct TFailing {
  TAllocation What = TAllocation::kRecord;
  platform::TNativeString File;
};
std::optional<TFailing> failing;  // set only while no reading runs

void FailChosen(TAllocation what, const platform::TNativeString& fileName) {
  if (failing && failing->What == what && (failing->File.empty() || failing->File == fileName)) throw std::bad_alloc();
}

// Sets the failing allocation for as long as it lives.
class TFailingScope {
 public:
  explicit TFailingScope(TFailing chosen) {
    failing = std::move(chosen);
    SetAllocationCheck(FailChosen);
  }
  ~TFailingScope() {
    SetAllocationCheck(nullptr);
    failing.reset();
  }
  TFailingScope(const TFailingScope&) = delete;
  TFailingScope& operator=(const TFailingScope&) = delete;
};

// What a record shows of its file.
struct TSeen {
  bool Complete = false;
  std::u16string Name;
  std::string World;
  bool Screenshot = false;
  std::uint32_t Chapter = 0;
  friend bool operator==(const TSeen&, const TSeen&) = default;
};

void PrintTo(const TSeen& seen, std::ostream* out) {
  *out << (seen.Complete ? "complete" : "incomplete") << ", name " << platform::ToUtf8(seen.Name) << ", world "
       << seen.World << (seen.Screenshot ? ", a screenshot" : ", no screenshot") << ", chapter " << seen.Chapter;
}

// Five saves, a.save to e.save: record i has the sample names of index i,
// a 4 x 3 screenshot and chapter 7.
void WriteFiveSaves(const TempDir& dir) {
  for (std::uint32_t i = 0; i < 5; ++i) {
    savewriter::SaveContent save = savewriter::SampleSave(i, 4, 3);
    save.Chapter = 7;
    savewriter::WriteFile(dir.Path() / (std::string(1, char('a' + i)) + ".save"), savewriter::BuildSave(save));
  }
}

std::map<std::string, TSeen> SeenOf(const TVordaSaves& saves) {
  std::map<std::string, TSeen> seen;
  for (std::int32_t i = 0; i < saves.Count(); ++i) {
    const TVordaSave& save = saves.Items(i);
    seen[Utf8Name(save.FileName)] = {saves.Complete(i), save.Name, save.World, save.Screenshot != nullptr,
                                     save.Chapter};
  }
  return seen;
}

TEST(ShortMemory, TheFileBeingReadIsIncompleteAndTheLoadGoesOn) {
  const TSeen whole[] = {
      {true, u"Harbour at dawn", "Vorda", true, 7}, {true, u"Before the bridge", "Norrhall", true, 7},
      {true, u"Ashen fields", "Kest", true, 7},     {true, u"Тёмный лес", "Ombria", true, 7},
      {true, u"The long road", "Vorda", true, 7},
  };
  const struct {
    const char* Name;
    TAllocation What;
    const char* File;  // empty for every file
    TSeen Failed;      // what a file whose allocation failed shows
  } cases[] = {
      {"the record itself", TAllocation::kRecord, "c.save", {false, u"", "", false, 0}},
      {"the save name", TAllocation::kName, "c.save", {false, u"", "", false, 0}},
      {"the world name", TAllocation::kWorld, "c.save", {false, u"Ashen fields", "", false, 0}},
      {"the screenshot", TAllocation::kScreenshot, "c.save", {false, u"Ashen fields", "Kest", false, 0}},
      {"every file's screenshot", TAllocation::kScreenshot, "", {}},
      {"every file's record", TAllocation::kRecord, "", {false, u"", "", false, 0}},
  };
  TempDir dir;
  WriteFiveSaves(dir);
  for (const auto& c : cases) {
    for (const unsigned jobs : {1u, 4u}) {
      SCOPED_TRACE(std::string(c.Name) + ", jobs " + std::to_string(jobs));
      std::map<std::string, TSeen> expected;
      for (int i = 0; i < 5; ++i) {
        const std::string file = std::string(1, char('a' + i)) + ".save";
        TSeen failed = c.Failed;
        // Failing every screenshot leaves each record its own name and world.
        if (c.What == TAllocation::kScreenshot && !*c.File) failed = {false, whole[i].Name, whole[i].World, false, 0};
        expected[file] = (!*c.File || file == c.File) ? failed : whole[i];
      }
      TVordaSaves saves;
      TLoadSettings settings;
      settings.Jobs = jobs;
      {
        const TFailingScope scope({c.What, Native(c.File)});
        saves.LoadFromDirectory(dir.Dir(), settings);
      }
      EXPECT_FALSE(saves.Stopped());
      EXPECT_EQ(SeenOf(saves), expected);
    }
  }
}

TEST(ShortMemory, AScreenshotReadAgainWithoutMemoryIsNone) {
  TempDir dir;
  WriteFiveSaves(dir);
  EXPECT_NE(ReadSaveScreenshot(dir.Dir(), Native("b.save")), nullptr);
  const TFailingScope scope({TAllocation::kScreenshot, Native("b.save")});
  EXPECT_EQ(ReadSaveScreenshot(dir.Dir(), Native("b.save")), nullptr);
}

}  // namespace
