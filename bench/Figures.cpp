/*
 * Gives the median of a set of timings and the processor name Linux lists.
 */
#include "Figures.h"

#include <algorithm>
#include <fstream>

namespace bench {

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  // Sorted 1, 3, 8 gives 3; 1, 3, 5, 8 gives (3 + 5) / 2 = 4.
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::string CpuModel() {
  std::ifstream info("/proc/cpuinfo");
  std::string line;
  while (std::getline(info, line))
    if (line.rfind("model name", 0) == 0) return line.substr(line.find(':') + 2);
  return "unknown CPU";
}

}  // namespace bench
