// What the load cycle asks of a window: each window implements this with its
// toolkit, and shows nothing the cycle has not given it.
#pragma once

#include <cstdint>
#include <string>

#include "platform/bitmap.h"
#include "platform/native.h"
#include "savelist/SaveActions.h"

// News for the cycle, handed back to it on the window's thread.
enum TCycleEvent : int {
  ceDoLoad,          // the first load, posted at the window's creation
  ceLoadNews,        // the load under way has news
  ceScreenshotRead,  // a screenshot read again has arrived
  ceFolderChanged,   // the folder listed has changed
};

// The cycle's timers; each has at most one pending.
enum TCycleTimer : int {
  ctProgress,  // the next progress to show
  ctFollow,    // the folder's changes have settled, or it is to be looked at
};

class TSaveListView {
 public:
  virtual ~TSaveListView() = default;

  // From any thread: has the window hand event to TLoadCycle::Handle on its
  // own thread soon. Must not wait for the window.
  virtual void Post(TCycleEvent event) = 0;
  // Calls TLoadCycle::OnTimer(timer) after milliseconds on the window's
  // thread, instead of a call of the same timer still pending.
  virtual void StartTimer(TCycleTimer timer, int milliseconds) = 0;

  // A load cycle begins (true) or ends (false): the Path button and the list
  // are disabled meanwhile; at the end the focus goes back where it was, or
  // to the list when nothing had it.
  virtual void ShowBusy(bool busy) = 0;
  // The folder line.
  virtual void ShowFolder(const platform::TNativeString& folderLine) = 0;
  // Every row has changed, and their number: the list shows the cycle's
  // rows anew and fits its columns to them.
  virtual void ShowRows() = 0;
  // The same rows in another order, and the sort arrows.
  virtual void ShowOrder() = 0;
  // Selects row (and the list's current row) and scrolls it into view.
  virtual void ShowSelection(std::int32_t row) = 0;
  // What the empty list says in its area; empty for nothing.
  virtual void ShowEmptyText(const std::u16string& text) = 0;
  // The load's progress: text, done files of found (found 0 while the
  // folder is being listed).
  virtual void ShowProgress(const std::u16string& text, std::int32_t done, std::int32_t found) = 0;
  // The status line under the list; empty hides it.
  virtual void ShowStatus(const std::u16string& text) = 0;
  // The preview: a copy of picture (the window keeps its own, the picture
  // may go right after), or no picture. fileName names it for assistive
  // technology.
  virtual void ShowPreview(const platform::TBitmap* picture, const platform::TNativeString& fileName) = 0;

  // The folder dialog, opened on folder; true and the chosen folder in it
  // when one was chosen.
  virtual bool AskForFolder(platform::TNativeString& folder) = 0;
  // An error message box.
  virtual void ShowError(const std::u16string& message) = 0;
  // The file manager, showing fileName selected in folder.
  virtual void OpenFileManager(const platform::TNativeString& folder, const platform::TNativeString& fileName) = 0;
  // The file manager on folder, with nothing selected.
  virtual void OpenFolder(const platform::TNativeString& folder) = 0;
  // The clipboard: the file itself (so that a paste into a file manager
  // copies it) with its path as text.
  virtual void CopyFile(const TSaveFile& file) = 0;
  // The clipboard: text alone.
  virtual void CopyText(const std::u16string& text) = 0;
};
