// What every benchmark prints its figures with.
#pragma once

#include <string>
#include <vector>

namespace bench {

// The median of the values (the mean of the middle two for an even count).
double Median(std::vector<double> values);

// The processor's model name, for noting the machine beside the figures.
std::string CpuModel();

}  // namespace bench
