/*
 * Runs the shell's folder dialog and turns the chosen item into a path. While the dialog is up,
 * BrowseCallback sets the starting folder and switches OK by the same PathOfItem test that later
 * converts the choice.
 */
#include "win32window/FolderPicker.h"

#include <vector>

#include "win32window/FullPath.h"

namespace win32window {

PIDLIST_ABSOLUTE ShowShellFolderDialog(BROWSEINFOW& info) { return SHBrowseForFolderW(&info); }

bool PathOfItem(PCIDLIST_ABSOLUTE item, std::wstring& path) {
  if (!item) return false;
  // Unlike SHGetPathFromIDListW this knows no 260-character limit.
  PWSTR name = nullptr;
  if (FAILED(SHGetNameFromIDList(item, SIGDN_FILESYSPATH, &name)) || !name) return false;
  path = name;
  CoTaskMemFree(name);
  return !path.empty();
}

int CALLBACK BrowseCallback(HWND dialog, UINT message, LPARAM lParam, LPARAM data) {
  switch (message) {
    case BFFM_INITIALIZED:
      // TRUE tells the dialog that data is a path string, not an item list.
      if (data) SendMessageW(dialog, BFFM_SETSELECTIONW, TRUE, data);
      break;
    case BFFM_SELCHANGED:
      if (lParam) {
        std::wstring path;
        const bool fileSystem = PathOfItem(reinterpret_cast<PCIDLIST_ABSOLUTE>(lParam), path);
        SendMessageW(dialog, BFFM_ENABLEOK, 0, fileSystem ? 1 : 0);
      }
      break;
    default: break;
  }
  return 0;
}

bool BrowseForFolder(HWND owner, std::wstring& path, const wchar_t* title, const std::wstring& initialPath,
                     const TFolderDialog& dialog) {
  // This copy must outlive the dialog, since info.lParam points into it and the callback reads it
  // from there.
  const std::wstring initial = initialPath.empty() ? std::wstring() : FullPath(initialPath);
  std::vector<wchar_t> displayName(MAX_PATH + 1);
  BROWSEINFOW info{};
  info.hwndOwner = owner;
  info.pidlRoot = nullptr;
  info.pszDisplayName = displayName.data();
  info.lpszTitle = title;
  info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_VALIDATE | BIF_NEWDIALOGSTYLE;
  info.lpfn = BrowseCallback;
  info.lParam = initial.empty() ? 0 : reinterpret_cast<LPARAM>(initial.c_str());
  PIDLIST_ABSOLUTE item = dialog(info);
  if (!item) return false;
  std::wstring chosen;
  const bool converted = PathOfItem(item, chosen);
  // The item is released before the conversion's result is looked at, so a failed conversion does
  // not leak it.
  CoTaskMemFree(item);
  if (!converted) return false;
  path = std::move(chosen);
  return true;
}

}  // namespace win32window
