// Runs a Windows program with arguments through CreateProcessW and captures
// what it prints, as a user's console or script would start it.
#pragma once

#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

struct TWin32ProgramResult {
  DWORD Status = DWORD(-1);  // the exit code, or -1 when it could not be had
  std::string Out;
  std::string Err;
};

// A path the build gives (with '/' delimiters) in Windows' own form.
inline std::wstring WindowsPath(const char* path) {
  std::wstring native = std::filesystem::path(path).native();
  for (wchar_t& c : native)
    if (c == L'/') c = L'\\';
  return native;
}

// One argument quoted as the C runtime and CommandLineToArgvW split them.
inline std::wstring QuotedArgument(const std::wstring& arg) {
  if (!arg.empty() && arg.find_first_of(L" \t\"") == std::wstring::npos) return arg;
  std::wstring quoted = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes before a quote are doubled, and the quote escaped.
    quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(backslashes * 2, L'\\');
  return quoted + L"\"";
}

inline std::string ReadWholeFile(HANDLE file) {
  std::string text;
  SetFilePointer(file, 0, nullptr, FILE_BEGIN);
  char buffer[65536];
  DWORD got = 0;
  while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) text.append(buffer, got);
  return text;
}

// A temporary file that goes when its last handle is closed, inheritable by
// the child.
inline HANDLE InheritableTempFile() {
  wchar_t folder[MAX_PATH + 1];
  wchar_t name[MAX_PATH + 1];
  if (!GetTempPathW(MAX_PATH + 1, folder) || !GetTempFileNameW(folder, L"plm", 0, name)) return INVALID_HANDLE_VALUE;
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  return CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                     &inherit, CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
}

// Runs program with args, its standard handles in, out and err (inheritable),
// and waits for it: its exit code, or -1 when it could not be started or had
// not ended after two minutes. cwd empty: the caller's current directory.
inline DWORD RunWithHandles(const std::wstring& program, const std::vector<std::wstring>& args, HANDLE in, HANDLE out,
                            HANDLE err, const std::wstring& cwd = {}) {
  std::wstring commandLine = QuotedArgument(program);
  for (const auto& arg : args) commandLine += L" " + QuotedArgument(arg);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in;
  startup.hStdOutput = out;
  startup.hStdError = err;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                      cwd.empty() ? nullptr : cwd.c_str(), &startup, &process))
    return DWORD(-1);
  WaitForSingleObject(process.hProcess, 120000);
  DWORD code = DWORD(-1);
  if (!GetExitCodeProcess(process.hProcess, &code) || code == STILL_ACTIVE) code = DWORD(-1);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return code;
}

// The standard input a program started by a test reads: nothing.
inline HANDLE InheritableNullInput() {
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  return CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr);
}

// cwd empty: the caller's current directory.
inline TWin32ProgramResult RunWin32Program(const std::wstring& program, const std::vector<std::wstring>& args,
                                           const std::wstring& cwd = {}) {
  TWin32ProgramResult result;
  HANDLE out = InheritableTempFile();
  HANDLE err = InheritableTempFile();
  HANDLE in = InheritableNullInput();
  if (out != INVALID_HANDLE_VALUE && err != INVALID_HANDLE_VALUE) {
    result.Status = RunWithHandles(program, args, in, out, err, cwd);
    result.Out = ReadWholeFile(out);
    result.Err = ReadWholeFile(err);
  }
  for (HANDLE h : {out, err, in})
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  return result;
}
