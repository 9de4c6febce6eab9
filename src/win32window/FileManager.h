// Opening Explorer with one save file selected, or on a save folder.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "platform/native.h"

namespace win32window {

// A program to start, as ShellExecuteW takes it.
struct TShellRequest {
  std::wstring Program;     // a full path
  std::wstring Parameters;  // its command line after the program
  std::wstring Directory;   // the working directory
};

// The request that shows fileName, an entry of folder (which may be
// relative to the current directory), selected in Explorer: Explorer by the
// full path of the one in the Windows folder, so that no explorer.exe in
// the current or the save folder is started instead, and "/select," with
// the file's full path in double quotes, which no Windows file name can
// contain, so that spaces and commas stay part of the name.
TShellRequest ExplorerRequest(const platform::TNativeString& folder, const platform::TNativeString& fileName);

// The request that opens Explorer on folder (which may be relative to the
// current directory) with nothing selected: its full path in double quotes.
TShellRequest ExplorerFolderRequest(const platform::TNativeString& folder);

// What the window calls to open the file manager: it starts a request. The
// window's default is ShellExecuteW with the verb "open", showing the new
// window as it is (SW_SHOW), its result ignored. Tests put their own in.
using TFileManagerOpener = std::function<void(HWND owner, const TShellRequest& request)>;
void LaunchThroughShell(HWND owner, const TShellRequest& request);

}  // namespace win32window
