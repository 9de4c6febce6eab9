// The save list as a list view in owner-data mode: the control holds no
// texts, it asks for those of the rows it draws, in the order the core's
// TSaveList has them, so that a load or a sort of 100,000 rows costs the
// control nothing but a redraw. Beside it, over its empty area, a note (the
// load's progress, or why the list is empty) with a progress bar.
#pragma once

#include <windows.h>
// After windows.h:
#include <commctrl.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "columns/SaveColumns.h"
#include "savelist/ColumnWidths.h"
#include "savelist/SaveList.h"

namespace win32window {

class TSaveListControl {
 public:
  struct TEvents {
    std::function<void(std::int32_t row)> Selected;  // by the user; -1 for none
    std::function<void(int column)> ColumnClicked;
    std::function<void()> DoubleClicked;
    std::function<void(std::int32_t row)> DragStarted;  // the row under the pointer
  };

  // The list view, with the given column titles, and its note, as children
  // of parent; id is the list view's control id (WM_NOTIFY).
  TSaveListControl(HWND parent, int id, const TSaveList& rows, const std::array<std::wstring, scColumnCount>& titles,
                   TEvents events);

  HWND Handle() const { return list_; }
  HWND Note() const { return note_; }
  HWND ProgressBar() const { return bar_; }

  // The tooltip of a row whose save could not be read completely.
  void SetIncompleteText(std::wstring text) { incomplete_ = std::move(text); }
  void SetFont(HFONT font, UINT dpi);
  // The list's place in its parent; the note lies over the list's rows.
  void Move(int left, int top, int width, int height);

  // What the rows the core holds have become.
  void ShowRows();
  void ShowOrder();
  void ShowSelection(std::int32_t row);
  // The note: progress wins over the empty list's reason while a load runs.
  void ShowEmptyText(const std::wstring& text);
  void ShowProgress(const std::wstring& text, std::int32_t done, std::int32_t found);

  // The list view's notifications, as its parent gets them.
  LRESULT OnNotify(const NMHDR& header);
  // The note's colours, for the parent's WM_CTLCOLORSTATIC; null for
  // another control.
  HBRUSH NoteColors(HDC dc, HWND control) const;

  // The width text takes in a cell of column, with the cell's padding.
  int CellWidth(int column, const std::wstring& text) const;

 private:
  LRESULT OnCustomDraw(NMLVCUSTOMDRAW& draw) const;
  void OnGetInfoTip(NMLVGETINFOTIPW& tip) const;
  void OnSelectionChanged();
  void ClearSelection();
  LRESULT FindRow(const NMLVFINDITEMW& find) const;
  void FitColumns();
  void FillLastColumn();
  void ShowArrows();
  void UpdateNote();
  int TextWidth(const std::wstring& text) const;

  HWND list_ = nullptr;
  HWND note_ = nullptr;
  HWND bar_ = nullptr;
  const TSaveList& rows_;
  std::array<std::wstring, scColumnCount> titles_;
  TEvents events_;
  std::wstring incomplete_;
  HFONT font_ = nullptr;  // the window's, not owned
  UINT dpi_ = 96;
  // The widths the last fit gave: the last column fills what the others
  // leave whenever the list's width changes.
  TColumnWidths fitted_{};
  std::wstring emptyText_, progressText_;
  // While the program itself selects a row: no change is the user's.
  bool selecting_ = false;
};

}  // namespace win32window
