/*
 * Generates numbered saves on a pool of threads that draw indices from one atomic counter. The
 * first exception is kept under a lock and rethrown after all threads have joined.
 */
#include "SaveFolders.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "SaveWriter.h"

namespace bench {

void WriteSaveFolder(const std::filesystem::path& dir, const FolderPlan& plan) {
  std::filesystem::create_directories(dir);
  std::atomic<std::uint32_t> next{0};
  std::exception_ptr failure;
  std::mutex failureLock;
  auto work = [&] {
    try {
      for (std::uint32_t i = next++; i < plan.Count; i = next++) {
        char name[32];
        std::snprintf(name, sizeof name, "save_%05u.save", unsigned(i));
        const auto save = savewriter::SampleSave(i, plan.Width, plan.Height, plan.Tail);
        savewriter::WriteFile(dir / name, savewriter::BuildSave(save));
      }
    } catch (...) {
      std::lock_guard<std::mutex> hold(failureLock);
      if (!failure) failure = std::current_exception();
      // Moving the counter to the end stops the other threads from starting new saves; those under
      // way still finish.
      next = plan.Count;
    }
  };
  // hardware_concurrency may return 0, which the clamp turns into one thread.
  const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 16u);
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < threads; ++t) pool.emplace_back(work);
  for (auto& thread : pool) thread.join();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace bench
