// A file whose reads never return, as on a dead network share: a stopped
// load still ends with the records of the other files, and a load or a
// screenshot reader destroyed meanwhile returns and leaves the held thread
// nothing of theirs to touch.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "../support/NativeNames.h"
#include "../support/StuckFile.h"
#include "../support/TempDir.h"
#include "SaveWriter.h"
#include "platform/files.h"
#include "savedata/BackgroundLoad.h"
#include "savedata/VordaSaves.h"

namespace {

using namespace std::chrono_literals;

constexpr auto kLimit = kStuckLimit;

// Runs work on a thread of its own; false when it has not returned within
// kLimit (the thread is then left to end when it can).
bool ReturnsInTime(std::function<void()> work) {
  struct TDone {
    std::mutex Mutex;
    std::condition_variable Changed;
    bool Done = false;
  };
  const auto done = std::make_shared<TDone>();
  std::thread([done, work = std::move(work)] {
    work();
    const std::lock_guard lock(done->Mutex);
    done->Done = true;
    done->Changed.notify_all();
  }).detach();
  std::unique_lock lock(done->Mutex);
  return done->Changed.wait_for(lock, kLimit, [&] { return done->Done; });
}

// Waits until what says true, looking every few milliseconds; false when it
// never does within kLimit.
bool Eventually(const std::function<bool()>& what) {
  const auto end = std::chrono::steady_clock::now() + kLimit;
  while (!what()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

// Four saves, in the order the folder lists them.
std::vector<platform::TNativeString> WriteFourSaves(const TempDir& dir) {
  for (const char* name : {"a.save", "b.save", "c.save", "d.save"})
    savewriter::WriteFile(dir.Path() / name, savewriter::BuildSave(savewriter::FullSampleSave()));
  std::vector<platform::TNativeString> order;
  platform::TFileFinder finder(dir.Dir(), ".save");
  for (platform::TNativeString name; finder.Next(name);) order.push_back(name);
  return order;
}

std::vector<std::string> NamesOf(const TVordaSaves& saves) {
  std::vector<std::string> names;
  for (std::int32_t i = 0; i < saves.Count(); ++i) {
    names.push_back(Utf8Name(saves.Items(i).FileName));
    EXPECT_TRUE(saves.Complete(i)) << names.back();
    EXPECT_EQ(saves.Items(i).Name, u"Harbour") << names.back();
  }
  return names;
}

TEST(StuckFile, AStoppedLoadEndsWithTheOtherFilesRecords) {
  const struct {
    const char* Name;
    unsigned Jobs;
    std::size_t Stuck;  // its place in the folder's order
  } cases[] = {
      {"one job, the last file stuck", 1, 3},
      {"four jobs, the last file stuck", 4, 3},
      {"four jobs, the first file stuck", 4, 0},
      {"two jobs, a file in the middle stuck", 2, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TempDir dir;
    const std::vector<platform::TNativeString> order = WriteFourSaves(dir);
    ASSERT_EQ(order.size(), 4u);
    std::vector<std::string> others;
    for (std::size_t i = 0; i < order.size(); ++i)
      if (i != c.Stuck) others.push_back(Utf8Name(order[i]));

    const TStuckScope stuck(order[c.Stuck]);
    TVordaSaves saves;
    std::atomic<int> read{0};
    TLoadSettings settings;
    settings.Jobs = c.Jobs;
    settings.Read = [&](TVordaSave&, bool, std::size_t) { ++read; };
    TBackgroundLoad load(saves, dir.Dir(), settings, {}, {}, {});
    ASSERT_TRUE(Stuck().WaitHeld());
    // With one job, the files after the stuck one are never started.
    const int readable = c.Jobs == 1 ? int(c.Stuck) : 3;
    ASSERT_TRUE(Eventually([&] { return read == readable; }));
    EXPECT_FALSE(load.Collect().Finished);

    load.Stop();
    ASSERT_TRUE(Eventually([&] { return load.Collect().Finished; })) << "the load never ended";
    load.Wait();
    EXPECT_TRUE(saves.Stopped());
    EXPECT_EQ(NamesOf(saves), std::vector<std::string>(others.begin(), others.begin() + readable));
  }
}

TEST(StuckFile, DestroyingALoadReturnsAndLeavesItsRecordsAlone) {
  for (const unsigned jobs : {1u, 3u}) {
    SCOPED_TRACE(jobs);
    TempDir dir;
    const std::vector<platform::TNativeString> order = WriteFourSaves(dir);
    ASSERT_EQ(order.size(), 4u);
    const TStuckScope stuck(order[1]);
    auto saves = std::make_unique<TVordaSaves>();
    TLoadSettings settings;
    settings.Jobs = jobs;
    auto load = std::make_unique<TBackgroundLoad>(
        *saves, dir.Dir(), settings, [] {}, [] {}, [] {});
    ASSERT_TRUE(Stuck().WaitHeld());
    EXPECT_TRUE(ReturnsInTime([&] { load.reset(); })) << "the load's destructor never returned";
    // The collection goes too: a thread left behind that touched it would
    // touch freed memory once released.
    saves.reset();
  }
}

TEST(StuckFile, AScreenshotReaderGoesOnPastItAndItsDestructorReturns) {
  TempDir dir;
  const std::vector<platform::TNativeString> order = WriteFourSaves(dir);
  ASSERT_EQ(order.size(), 4u);
  static std::atomic<int> notified{0};
  notified = 0;
  {
    const TStuckScope stuck(order[2]);
    auto reader = std::make_unique<TScreenshotReader>([] { ++notified; });
    // A file that answers first: its screenshot arrives.
    reader->Request(1, dir.Dir(), order[0]);
    ASSERT_TRUE(Eventually([&] { return notified == 1; }));
    std::uint64_t ticket = 0;
    std::unique_ptr<platform::TBitmap> screenshot;
    ASSERT_TRUE(reader->Collect(ticket, screenshot));
    EXPECT_EQ(ticket, 1u);
    ASSERT_NE(screenshot, nullptr);
    EXPECT_EQ(screenshot->Width(), 3);

    // The stuck file holds up no later request.
    reader->Request(2, dir.Dir(), order[2]);
    ASSERT_TRUE(Stuck().WaitHeld());
    reader->Request(3, dir.Dir(), order[1]);
    ASSERT_TRUE(Eventually([&] { return notified == 2; })) << "the next request was never answered";
    ASSERT_TRUE(reader->Collect(ticket, screenshot));
    EXPECT_EQ(ticket, 3u);
    EXPECT_NE(screenshot, nullptr);

    // Nor does it hold up the reader's end, while a reading is held.
    reader->Request(4, dir.Dir(), order[2]);
    ASSERT_TRUE(Eventually([&] { return Stuck().HeldCount() == 2; }));
    EXPECT_TRUE(ReturnsInTime([&] { reader.reset(); })) << "the reader's destructor never returned";
  }
  // Released by the scope's end, the readings left behind answer no one.
  EXPECT_EQ(notified, 2);
}

}  // namespace
