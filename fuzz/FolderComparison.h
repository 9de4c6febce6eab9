// For the fuzz targets: a folder of their inputs loaded on several worker
// threads must give the records that one thread gives.
#pragma once

#include <cstdint>
#include <vector>

#include "savedata/VordaSaves.h"

namespace fuzzing {

// Writes files as the saves of a folder of this process's own, loads it on
// one thread and on one worker per file, and aborts unless both loads give
// the same records, in the same order, equally complete. Gives the
// one-thread load, in which the record of files[i] is that of "i.save".
TVordaSaves RequireParallelLoadMatches(const std::vector<std::vector<std::uint8_t>>& files);

}  // namespace fuzzing
