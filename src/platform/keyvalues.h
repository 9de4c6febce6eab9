// A reader for Valve's KeyValues text format (the ".vdf" files of Steam).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// One entry: a key with either a text value or a block of entries.
struct TKeyValue {
  std::string Key;
  std::string Value;                // empty for a block
  std::vector<TKeyValue> Children;  // the block's entries, in file order
  bool IsBlock = false;

  // The first direct child whose key matches, ignoring ASCII case as Steam
  // does; nullptr when there is none.
  const TKeyValue* Find(std::string_view key) const;
};

// Reads every entry of text. Quoted and bare tokens, "\\" escapes, nested
// blocks, "//" comments and "[$PLATFORM]" conditions are understood. Damaged
// text gives what could be read: an unterminated string ends at the end of the
// text, unclosed blocks are closed there, a stray "}" is skipped and a key
// without a value is dropped. Blocks nested deeper than kMaxKeyValueDepth are
// skipped whole.
std::vector<TKeyValue> ParseKeyValues(std::string_view text);

// Deep enough for any file Steam writes (libraryfolders.vdf uses three
// levels); a bound keeps hostile nesting from exhausting the stack when the
// tree is destroyed.
inline constexpr int kMaxKeyValueDepth = 32;

}  // namespace platform
