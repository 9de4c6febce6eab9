// File names for tests that run on every platform: written as UTF-8 in the
// tests, native (bytes on Linux, UTF-16 on Windows) for the core.
#pragma once

#include <string>
#include <string_view>
#include <type_traits>

#include "platform/native.h"
#include "platform/utf8.h"

// The native name of utf8. Where names are bytes the bytes stay as they are,
// so that a test can still give a name that is not valid UTF-8.
template <typename TName = platform::TNativeString>
TName Native(std::string_view utf8) {
  if constexpr (std::is_same_v<typename TName::value_type, char>)
    return TName(utf8);
  else
    return platform::NativeFromDisplay(platform::FromUtf8(std::string(utf8)));
}

// The UTF-8 of a native name, for comparisons and messages.
inline std::string Utf8Name(const platform::TNativeString& name) {
  return platform::ToUtf8(platform::DisplayName(name));
}
