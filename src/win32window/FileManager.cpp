/*
 * Builds the command lines that show a file or a folder in Explorer, and starts them through the
 * shell. The two builders only prepare strings; LaunchThroughShell does the starting.
 */
#include "win32window/FileManager.h"

#include <shellapi.h>

#include <vector>

#include "win32window/FullPath.h"

namespace win32window {

namespace {

std::wstring WindowsFolder() {
  std::vector<wchar_t> buffer(MAX_PATH + 1);
  for (;;) {
    const UINT length = GetSystemWindowsDirectoryW(buffer.data(), UINT(buffer.size()));
    if (length == 0) return L"C:\\Windows";
    // When the path fits, length leaves out the terminating zero; when it does not, length is the
    // size needed with it. A length equal to the buffer's size therefore means too small, and the
    // loop asks again.
    if (length < buffer.size()) return std::wstring(buffer.data(), length);
    buffer.resize(length + 1);
  }
}

}  // namespace

TShellRequest ExplorerRequest(const platform::TNativeString& folder, const platform::TNativeString& fileName) {
  TShellRequest request;
  std::wstring windows = WindowsFolder();
  request.Program = platform::WithTrailingDelimiter(windows) + L"explorer.exe";
  // An empty folder becomes ".", so the file is looked for in the current directory.
  const std::wstring dir = folder.empty() ? std::wstring(L".") : folder;
  request.Parameters = L"/select,\"" + FullPath(platform::WithTrailingDelimiter(dir) + fileName) + L"\"";
  request.Directory = dir;
  return request;
}

TShellRequest ExplorerFolderRequest(const platform::TNativeString& folder) {
  TShellRequest request;
  request.Program = platform::WithTrailingDelimiter(WindowsFolder()) + L"explorer.exe";
  request.Directory = folder.empty() ? std::wstring(L".") : folder;
  request.Parameters = L"\"" + FullPath(request.Directory) + L"\"";
  return request;
}

void LaunchThroughShell(HWND owner, const TShellRequest& request) {
  ShellExecuteW(owner, L"open", request.Program.c_str(), request.Parameters.c_str(), request.Directory.c_str(),
                SW_SHOW);
}

}  // namespace win32window
