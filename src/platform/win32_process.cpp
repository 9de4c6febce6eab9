#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>
// After windows.h:
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <vector>

#include "platform/process.h"

namespace platform {

std::string OutputBytes(const TNativeString& name) {
  if (name.empty()) return {};
  // Without WC_ERR_INVALID_CHARS a lone surrogate becomes U+FFFD.
  const int length = int(name.size());
  const int size = WideCharToMultiByte(CP_UTF8, 0, name.data(), length, nullptr, 0, nullptr, nullptr);
  if (size <= 0) return {};
  std::string bytes(std::size_t(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, name.data(), length, bytes.data(), size, nullptr, nullptr);
  return bytes;
}

void PrepareStandardOutput(bool lfLineEnds) {
  // A console shows the UTF-8 as text; a pipe or file gets it unchanged.
  SetConsoleOutputCP(CP_UTF8);
  std::fflush(stdout);
  _setmode(_fileno(stdout), lfLineEnds ? _O_BINARY : _O_TEXT);
}

namespace {

class TWin32Console final : public TConsoleText {
 public:
  explicit TWin32Console(HANDLE console) : console_(console) {}

  bool Write(std::string_view utf8) override {
    if (utf8.empty()) return true;
    const int length = int(utf8.size());
    const int units = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, nullptr, 0);
    if (units <= 0) return false;
    wide_.resize(std::size_t(units));
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, wide_.data(), units);
    // The console may take fewer characters than it is given.
    const wchar_t* next = wide_.data();
    DWORD left = DWORD(units);
    while (left > 0) {
      DWORD written = 0;
      if (!WriteConsoleW(console_, next, left, &written, nullptr) || written == 0) return false;
      next += written;
      left -= written;
    }
    return true;
  }

 private:
  HANDLE console_;
  std::vector<wchar_t> wide_;
};

}  // namespace

std::unique_ptr<TConsoleText> StandardOutputConsole() {
  // Only a console has a console mode; a file, a pipe or NUL has none.
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  if (out == nullptr || out == INVALID_HANDLE_VALUE || !GetConsoleMode(out, &mode)) return nullptr;
  return std::make_unique<TWin32Console>(out);
}

}  // namespace platform
