#include "win32window/DynCalls.h"

namespace win32window {

namespace {

template <typename T>
void Find(HMODULE module, const char* name, T& function) {
  function = module ? reinterpret_cast<T>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
}

TDynCalls Lookup() {
  TDynCalls calls;
  // user32 is loaded in every window program: no reference to keep.
  const HMODULE user32 = GetModuleHandleW(L"user32.dll");
  Find(user32, "GetDpiForWindow", calls.GetDpiForWindow);
  Find(user32, "AdjustWindowRectExForDpi", calls.AdjustWindowRectExForDpi);
  Find(user32, "GetSystemMetricsForDpi", calls.GetSystemMetricsForDpi);
  return calls;
}

}  // namespace

const TDynCalls& DynCalls() {
  static const TDynCalls calls = Lookup();
  return calls;
}

}  // namespace win32window
