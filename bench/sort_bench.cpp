// Times the sorting of a large save list on every column, both through
// SortedSaveOrder and by calling CompareSaves from a plain sort.
// Usage: pellomar-bench-sort [ROWS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "../tests/support/NativeNames.h"
#include "columns/SaveOrder.h"

namespace {

// The generator's seed is fixed, so repeated runs of one build sort the same rows. Values come
// from small sets, so ties are common: 12 x 12 x 10 gives at most 1,440 names, and there are 6
// worlds and 40 chapters.
std::vector<TVordaSave> MakeRows(std::size_t count) {
  const char16_t* const words[] = {u"Festung", u"\u00C4rger",    u"Moor",  u"Br\u00FCcke", u"Turm",  u"Hafen",
                                   u"Nebel",   u"\u00E9t\u00E9", u"Zinne", u"wald",        u"Sturm", u"Grube"};
  // Worlds are single-byte text, unlike the UTF-16 names. The octal \374 ends after three digits,
  // where \xFC would take the following d as another hex digit.
  const char* const worlds[] = {"Nordmark", "\xC4lvhem", "Kessel", "S\374dwall", "Thal", "Ostgrund"};
  std::mt19937 random(7);
  std::vector<TVordaSave> rows;
  rows.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    // The row index keeps file names distinct even when the random number repeats.
    TVordaSave save(Native("Slot_" + std::to_string(random() % 100000) + "_" + std::to_string(i) + ".save"));
    save.Name = std::u16string(words[random() % 12]) + u" " + words[random() % 12] + u" " + std::u16string(u"Teil ") +
                char16_t(u'0' + random() % 10);
    save.World = worlds[random() % 6];
    save.Chapter = std::uint32_t(random() % 40);
    save.PlayTime = random() % 2000000;
    // Widened before the shift, so no high bits are lost; the sum stays within 64 bits and is then
    // split into low and high halves.
    const std::uint64_t stamp = 133000000000000000ull + (std::uint64_t(random()) << 20);
    save.DateTime = {std::uint32_t(stamp), std::uint32_t(stamp >> 32)};
    rows.push_back(std::move(save));
  }
  return rows;
}

// Keeps the fastest of five runs, since interruptions by other work can only add time.
template <typename F>
double Milliseconds(F&& work) {
  double best = 1e30;
  for (int run = 0; run < 5; ++run) {
    const auto start = std::chrono::steady_clock::now();
    work();
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    best = std::min(best, took.count());
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  const std::size_t count = argc > 1 ? std::size_t(std::strtoul(argv[1], nullptr, 10)) : 10000;
  const std::vector<TVordaSave> rows = MakeRows(count);
  std::vector<const TVordaSave*> pointers;
  // These point into rows, which must stay alive and unresized while they are used.
  for (const auto& r : rows) pointers.push_back(&r);

  std::printf("%zu rows, best of 5 runs, milliseconds\n", count);
  std::printf("%-10s %16s %16s %22s\n", "column", "ascending", "descending", "sort with CompareSaves");
  for (int column = 0; column < scColumnCount; ++column) {
    const double up = Milliseconds([&] { (void)SortedSaveOrder(pointers, column, +1); });
    const double down = Milliseconds([&] { (void)SortedSaveOrder(pointers, column, -1); });
    const double direct = Milliseconds([&] {
      // Copied inside the timed work, so every run sorts the original order and not an already
      // sorted list; the copy's cost is included.
      std::vector<const TVordaSave*> copy = pointers;
      std::stable_sort(copy.begin(), copy.end(),
                       [&](const TVordaSave* a, const TVordaSave* b) { return CompareSaves(*a, *b, column) < 0; });
    });
    std::printf("%-10s %16.2f %16.2f %22.2f\n", kSaveColumns[std::size_t(column)].Title, up, down, direct);
  }
  return 0;
}
