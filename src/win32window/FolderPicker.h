// Asking the user for the folder to list: the shell's folder dialog.
#pragma once

#include <windows.h>
// After windows.h:
#include <shlobj.h>

#include <functional>
#include <string>

namespace win32window {

// Runs a folder dialog prepared in info; gives the item chosen (for the
// caller to release with CoTaskMemFree), or null when the dialog ended
// without one. The window's default is SHBrowseForFolderW; tests put their
// own in, which may call info.lpfn as the dialog would.
using TFolderDialog = std::function<PIDLIST_ABSOLUTE(BROWSEINFOW& info)>;
PIDLIST_ABSOLUTE ShowShellFolderDialog(BROWSEINFOW& info);

// The file-system path of item, of any length; false for an item that has
// none (a virtual folder of the shell such as "This PC").
bool PathOfItem(PCIDLIST_ABSOLUTE item, std::wstring& path);

// The dialog's callback: once the dialog is up it selects the folder data
// names (a zero-terminated path, or null for none); whenever the highlighted
// item changes it enables OK for a file-system folder and disables it for
// anything else. Always 0.
int CALLBACK BrowseCallback(HWND dialog, UINT message, LPARAM lParam, LPARAM data);

// Lets the user choose a folder in a dialog owned by owner (modal on it),
// titled title (null for none), opened on initialPath (which may be relative
// to the current directory, and may be path itself). Gives true and the
// chosen folder's path in path; false with path untouched when the dialog
// ends without a folder or with an item that has no file-system path. The
// dialog offers file-system folders only and has the shell's button for
// making a new folder; it needs OLE on the calling thread.
bool BrowseForFolder(HWND owner, std::wstring& path, const wchar_t* title, const std::wstring& initialPath,
                     const TFolderDialog& dialog = ShowShellFolderDialog);

}  // namespace win32window
