// The command-line lister's output: a table or JSON of a folder's records.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "savedata/VordaSaves.h"

namespace cli {

// One object per record, in collection order.
nlohmann::json RecordsToJson(const TVordaSaves& saves);

// An aligned text table with a header line, one line per record.
std::string RecordsToTable(const TVordaSaves& saves);

}  // namespace cli
