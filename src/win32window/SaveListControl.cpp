/*
 * Drives a list view that stores no texts of its own: it is told a row count and asks for a cell's
 * text when it needs it, and OnNotify answers from rows_. New content therefore goes through
 * ShowRows, which sets the count, while a new order needs little more than a repaint. The parent
 * has to pass the list's notifications to OnNotify and hand its result back. selecting_ mutes the
 * selection event while the code itself changes the selection. dpi_, font_ and fitted_ tie the
 * sizing methods together: a fit is measured with the current font and rescaled when the DPI
 * changes.
 */
#include "win32window/SaveListControl.h"

#include <algorithm>

#include "platform/win32_scoped.h"
#include "platform/win32_wide.h"
#include "savelist/ViewRules.h"
#include "win32window/Dpi.h"

namespace win32window {

namespace {

// The room a cell gives its text beyond the text's own width, and a title
// beyond its text, the sort arrow included (at 96 DPI).
constexpr int kCellPadding = 14;
constexpr int kTitlePadding = 12 + 20;
// No column grows wider than this many times the layout's widest.
constexpr int kCapTimesWidest = 3;

// Cuts text to the room given and always terminates what it writes: with a size of 5, "Save1"
// becomes "Save" and the terminator. A null buffer or a size of 0 or less is left alone, which
// also keeps size - 1 from turning into a huge unsigned count.
void CopyInto(wchar_t* buffer, int size, const std::wstring& text) {
  if (!buffer || size <= 0) return;
  const std::size_t count = std::min(text.size(), std::size_t(size - 1));
  std::copy_n(text.data(), count, buffer);
  buffer[count] = L'\0';
}

}  // namespace

TSaveListControl::TSaveListControl(HWND parent, int id, const TSaveList& rows,
                                   const std::array<std::wstring, scColumnCount>& titles, TEvents events)
    : rows_(rows), titles_(titles), events_(std::move(events)) {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  // LVS_OWNERDATA makes the list ask for its texts, and LVS_SINGLESEL is what lets ClearSelection
  // and OnSelectionChanged look for one selected row. LVS_SHOWSELALWAYS keeps the selection
  // visible while the focus is elsewhere.
  list_ = CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"",
                          WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPSIBLINGS | LVS_REPORT | LVS_SINGLESEL |
                              LVS_SHOWSELALWAYS | LVS_OWNERDATA,
                          0, 0, 0, 0, parent, reinterpret_cast<HMENU>(INT_PTR(id)), instance, nullptr);
  // LVS_EX_INFOTIP is needed for LVN_GETINFOTIPW to arrive, and so for OnGetInfoTip to be asked.
  ListView_SetExtendedListViewStyle(list_,
                                    LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER | LVS_EX_INFOTIP | LVS_EX_LABELTIP);
  for (int column = 0; column < scColumnCount; ++column) {
    LVCOLUMNW item{};
    item.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM | LVCF_FMT;
    item.fmt = LVCFMT_LEFT;
    item.cx = kSaveColumns[std::size_t(column)].Width;
    item.pszText = titles_[std::size_t(column)].data();
    item.iSubItem = column;
    SendMessageW(list_, LVM_INSERTCOLUMNW, WPARAM(column), reinterpret_cast<LPARAM>(&item));
  }
  // Over the list's empty rows, above it in the z-order: shown only while
  // the list has no rows and something to say.
  note_ = CreateWindowExW(0, WC_STATICW, L"", WS_CHILD | WS_CLIPSIBLINGS | SS_CENTER | SS_NOPREFIX, 0, 0, 0, 0, parent,
                          nullptr, instance, nullptr);
  bar_ = CreateWindowExW(0, PROGRESS_CLASSW, L"", WS_CHILD | WS_CLIPSIBLINGS, 0, 0, 0, 0, parent, nullptr, instance,
                         nullptr);
  // The three windows are siblings that overlap. Being on top, and with WS_CLIPSIBLINGS on the
  // list, the note and the bar are not painted over by it while they are visible.
  SetWindowPos(note_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  SetWindowPos(bar_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// The font is borrowed: WM_SETFONT does not take it over, and later measurements select it again,
// so the caller must keep it alive until another is set.
void TSaveListControl::SetFont(HFONT font, UINT dpi) {
  // Kept before dpi_ is overwritten, since the widths are scaled by the ratio of the two: 120
  // pixels at 96 DPI become 180 at 144.
  const UINT oldDpi = dpi_;
  font_ = font;
  dpi_ = dpi;
  for (HWND control : {list_, note_}) SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  // Widths the user has set stay as they were, at the new scale.
  for (int column = 0; column < scColumnCount; ++column) {
    const int width = int(SendMessageW(list_, LVM_GETCOLUMNWIDTH, WPARAM(column), 0));
    SendMessageW(list_, LVM_SETCOLUMNWIDTH, WPARAM(column), MulDiv(width, int(dpi), int(oldDpi)));
    // The fit is scaled along with the columns because FillLastColumn uses it as the last column's
    // minimum.
    fitted_[std::size_t(column)] = MulDiv(fitted_[std::size_t(column)], int(dpi), int(oldDpi));
  }
}

void TSaveListControl::Move(int left, int top, int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  SetWindowPos(list_, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
  // The note below the column titles, a few lines high; the bar under it.
  RECT header{};
  // These are screen coordinates, so just the difference, the height of the titles, is used.
  GetWindowRect(ListView_GetHeader(list_), &header);
  const int titles = header.bottom - header.top;
  const int margin = Scale(8, dpi_), line = Scale(16, dpi_);
  const int noteWidth = std::max(width - 2 * margin, 0);
  // At 96 DPI, with the list at top 100 and titles 24 high, the note starts at 132 and is 48 high;
  // the bar follows at 188, one margin below the note's end.
  SetWindowPos(note_, HWND_TOP, left + margin, top + titles + margin, noteWidth, 3 * line,
               SWP_NOACTIVATE | SWP_NOREDRAW);
  SetWindowPos(bar_, HWND_TOP, left + margin, top + titles + 2 * margin + 3 * line, noteWidth, Scale(12, dpi_),
               SWP_NOACTIVATE | SWP_NOREDRAW);
  // The moves above were made without redrawing, so both windows must be invalidated here or old
  // pixels could stay.
  InvalidateRect(note_, nullptr, TRUE);
  InvalidateRect(bar_, nullptr, TRUE);
  // Comes last because it reads the client width the list has just been given.
  FillLastColumn();
}

void TSaveListControl::ClearSelection() {
  // The one selected and the one focused row, not every row: a state set
  // on all rows visits each of them, 100,000 after a large load.
  for (const UINT which : {UINT(LVNI_SELECTED), UINT(LVNI_FOCUSED)}) {
    // The usual row is both selected and focused, so the first pass clears it and the second finds
    // nothing; the second matters when the focus is on another row. The check for -1 is essential,
    // as setting a state on item -1 applies it to all rows.
    const int row = int(SendMessageW(list_, LVM_GETNEXTITEM, WPARAM(-1), which));
    if (row >= 0) ListView_SetItemState(list_, row, 0, LVIS_SELECTED | LVIS_FOCUSED);
  }
}

// Leaves no row selected and reports nothing about it; a selection to be kept has to be set again
// with ShowSelection. Refitting the columns also replaces widths the user has set.
void TSaveListControl::ShowRows() {
  selecting_ = true;
  ClearSelection();
  SendMessageW(list_, LVM_SETITEMCOUNT, WPARAM(rows_.Count()), 0);
  selecting_ = false;
  // Follows the new count, which can bring up the vertical scroll bar and so narrow the client
  // area the fit is made for.
  FitColumns();
  InvalidateRect(list_, nullptr, TRUE);
  UpdateNote();
}

// The selection belongs to a row number, not to a save, so after a reordering the same number
// stays selected until ShowSelection moves it.
void TSaveListControl::ShowOrder() {
  ShowArrows();
  InvalidateRect(list_, nullptr, FALSE);
}

// A row outside the list, such as -1, just clears the selection. The check is against rows_, so
// after a change of content ShowRows must have given the list its new count first.
void TSaveListControl::ShowSelection(std::int32_t row) {
  selecting_ = true;
  ClearSelection();
  if (row >= 0 && row < rows_.Count()) {
    ListView_SetItemState(list_, row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    SendMessageW(list_, LVM_SETSELECTIONMARK, 0, LPARAM(row));
    // FALSE asks for the whole row: one that is partly visible is scrolled fully into view.
    SendMessageW(list_, LVM_ENSUREVISIBLE, WPARAM(row), FALSE);
  }
  selecting_ = false;
}

void TSaveListControl::ShowEmptyText(const std::wstring& text) {
  emptyText_ = text;
  UpdateNote();
}

// An empty text ends the progress display: the bar is hidden and the note falls back to the empty
// text. With 50 done of 200 found, the bar stands at a quarter.
void TSaveListControl::ShowProgress(const std::wstring& text, std::int32_t done, std::int32_t found) {
  progressText_ = text;
  // Until the folder is listed the bar only says that the load runs.
  const bool marquee = found <= 0;
  const LONG_PTR style = GetWindowLongPtrW(bar_, GWL_STYLE);
  // The style has to be switched before PBM_SETMARQUEE, which works only on a bar with
  // PBS_MARQUEE. It is written only when the mode changes, not on each progress message.
  if (marquee != ((style & PBS_MARQUEE) != 0)) {
    SetWindowLongPtrW(bar_, GWL_STYLE, marquee ? style | PBS_MARQUEE : style & ~LONG_PTR(PBS_MARQUEE));
  }
  SendMessageW(bar_, PBM_SETMARQUEE, WPARAM(marquee && !text.empty()), 0);
  if (!marquee) {
    // The range goes first because the bar limits a position to the range it has at that moment.
    SendMessageW(bar_, PBM_SETRANGE32, 0, LPARAM(found));
    SendMessageW(bar_, PBM_SETPOS, WPARAM(done), 0);
  }
  ShowWindow(bar_, text.empty() ? SW_HIDE : SW_SHOWNA);
  UpdateNote();
}

// Progress text takes precedence over the empty text, and neither shows once there are rows.
void TSaveListControl::UpdateNote() {
  const std::wstring& text = progressText_.empty() ? emptyText_ : progressText_;
  SetWindowTextW(note_, text.c_str());
  ShowWindow(note_, !text.empty() && rows_.Count() == 0 ? SW_SHOWNA : SW_HIDE);
  // Shown, the note is drawn at once: a load keeps the window's thread busy
  // between its progress messages.
  if (IsWindowVisible(note_)) UpdateWindow(note_);
}

// Returns null for other controls, so that the caller can colour them itself. The brush belongs to
// the system and must not be deleted.
HBRUSH TSaveListControl::NoteColors(HDC dc, HWND control) const {
  if (control != note_) return nullptr;
  SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  SetBkColor(dc, GetSysColor(COLOR_WINDOW));
  return GetSysColorBrush(COLOR_WINDOW);
}

// The code tells which larger structure the header begins, hence the casts; const is cast away
// where the answer is written into the structure itself. The return value matters for custom
// drawing and for the search, where it is the row found or -1.
LRESULT TSaveListControl::OnNotify(const NMHDR& header) {
  switch (header.code) {
    case LVN_GETDISPINFOW: {
      LVITEMW& item = const_cast<NMLVDISPINFOW&>(reinterpret_cast<const NMLVDISPINFOW&>(header)).item;
      if (item.mask & LVIF_TEXT)
        CopyInto(item.pszText, item.cchTextMax, platform::Wide(rows_.Text(item.iItem, item.iSubItem)));
      return 0;
    }
    case NM_CUSTOMDRAW:
      return OnCustomDraw(const_cast<NMLVCUSTOMDRAW&>(reinterpret_cast<const NMLVCUSTOMDRAW&>(header)));
    case LVN_GETINFOTIPW:
      OnGetInfoTip(const_cast<NMLVGETINFOTIPW&>(reinterpret_cast<const NMLVGETINFOTIPW&>(header)));
      return 0;
    case LVN_ITEMCHANGED: {
      const auto& change = reinterpret_cast<const NMLISTVIEW&>(header);
      // Comparing old and new state leaves out changes of the focus alone.
      if ((change.uChanged & LVIF_STATE) && ((change.uNewState ^ change.uOldState) & LVIS_SELECTED))
        OnSelectionChanged();
      return 0;
    }
    // A list without stored items can report a change over a range of rows this way instead of row
    // by row.
    case LVN_ODSTATECHANGED: {
      const auto& change = reinterpret_cast<const NMLVODSTATECHANGE&>(header);
      if ((change.uNewState ^ change.uOldState) & LVIS_SELECTED) OnSelectionChanged();
      return 0;
    }
    case LVN_ODFINDITEMW: return FindRow(reinterpret_cast<const NMLVFINDITEMW&>(header));
    case LVN_COLUMNCLICK:
      if (events_.ColumnClicked) events_.ColumnClicked(reinterpret_cast<const NMLISTVIEW&>(header).iSubItem);
      return 0;
    case LVN_BEGINDRAG:
      if (events_.DragStarted) events_.DragStarted(reinterpret_cast<const NMLISTVIEW&>(header).iItem);
      return 0;
    case NM_DBLCLK:
      if (events_.DoubleClicked) events_.DoubleClicked();
      return 0;
    default: return 0;
  }
}

LRESULT TSaveListControl::FindRow(const NMLVFINDITEMW& find) const {
  // Typing in the list goes to the next file name that begins with what was
  // typed, ignoring case, from the row given round to it again.
  if (!(find.lvfi.flags & (LVFI_STRING | LVFI_PARTIAL)) || !find.lvfi.psz || rows_.Count() == 0) return -1;
  const std::wstring typed = find.lvfi.psz;
  const std::int32_t count = rows_.Count();
  // A start outside the list, such as one past the last row, becomes 0. With 5 rows and a start of
  // 3, the loop visits 3, 4, 0, 1, 2.
  const std::int32_t start = find.iStart >= 0 && find.iStart < count ? find.iStart : 0;
  for (std::int32_t i = 0; i < count; ++i) {
    const std::int32_t row = (start + i) % count;
    const std::wstring name = platform::Wide(rows_.Text(row, scFile));
    // The length is checked first because the comparison reads as many characters of the name as
    // were typed.
    if (name.size() >= typed.size() &&
        CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, name.c_str(), int(typed.size()), typed.c_str(),
                       int(typed.size())) == CSTR_EQUAL)
      return row;
  }
  return -1;
}

void TSaveListControl::OnSelectionChanged() {
  // The row is read from the list, not from the notification, so one deselected row and one
  // selected row both lead to the current state; -1 means none is selected.
  if (selecting_ || !events_.Selected) return;
  events_.Selected(std::int32_t(SendMessageW(list_, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED)));
}

LRESULT TSaveListControl::OnCustomDraw(NMLVCUSTOMDRAW& draw) const {
  switch (draw.nmcd.dwDrawStage) {
    // Without this answer the list would not send the item stage below.
    case CDDS_PREPAINT: return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT: {
      // A save read only in part is drawn muted.
      const TSaveRow* row = rows_.Row(std::int32_t(draw.nmcd.dwItemSpec));
      if (row && !row->Complete) {
        draw.clrText = GetSysColor(COLOR_GRAYTEXT);
        return CDRF_NEWFONT;
      }
      return CDRF_DODEFAULT;
    }
    default: return CDRF_DODEFAULT;
  }
}

void TSaveListControl::OnGetInfoTip(NMLVGETINFOTIPW& tip) const {
  const TSaveRow* row = rows_.Row(tip.iItem);
  if (!row) return;
  // The list names no column in its request: the cell is the one under the
  // pointer, when it is over this row.
  int column = tip.iSubItem;
  // A 0 may mean the first column or no column given, so the pointer decides. If it is over
  // another row, the value stays and is clamped to a valid column.
  if (column <= 0) {
    LVHITTESTINFO hit{};
    GetCursorPos(&hit.pt);
    ScreenToClient(list_, &hit.pt);
    if (SendMessageW(list_, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit)) == tip.iItem) column = hit.iSubItem;
  }
  column = std::clamp(column, 0, scColumnCount - 1);
  // The whole text of a cut-off cell, and why a save is muted.
  std::wstring text;
  const std::wstring cell = platform::Wide(row->Texts[std::size_t(column)]);
  // CellWidth adds the same padding as FitColumns, so a cell whose column was fitted to it does
  // not count as cut off. At 96 DPI a text of 150 pixels needs 164.
  if (CellWidth(column, cell) > int(SendMessageW(list_, LVM_GETCOLUMNWIDTH, WPARAM(column), 0))) text = cell;
  if (!row->Complete) text += (text.empty() ? L"" : L"\r\n") + incomplete_;
  CopyInto(tip.pszText, tip.cchTextMax, text);
}

int TSaveListControl::TextWidth(const std::wstring& text) const {
  const platform::TWindowDC dc(list_);
  // A window's device context does not start with the control's font, so it must be selected or
  // the widths would be wrong. Declared after dc, it is destroyed before it.
  const platform::TSelectObject font(dc.Get(), font_);
  SIZE size{};
  GetTextExtentPoint32W(dc.Get(), text.c_str(), int(text.size()), &size);
  return size.cx;
}

int TSaveListControl::CellWidth(int, const std::wstring& text) const {
  return TextWidth(text) + Scale(kCellPadding, dpi_);
}

// The cap follows the DPI through minimum: a widest layout column of 200 scaled pixels allows up
// to 600.
void TSaveListControl::FitColumns() {
  TColumnWidths titles{}, minimum{};
  int widest = 0;
  for (int column = 0; column < scColumnCount; ++column) {
    const std::size_t c = std::size_t(column);
    titles[c] = TextWidth(titles_[c]) + Scale(kTitlePadding, dpi_);
    minimum[c] = Scale(kSaveColumns[c].Width, dpi_);
    widest = std::max(widest, minimum[c]);
  }
  RECT client{};
  GetClientRect(list_, &client);
  // One device context for every text measured.
  const platform::TWindowDC dc(list_);
  const platform::TSelectObject font(dc.Get(), font_);
  const int padding = Scale(kCellPadding, dpi_);
  // Measures as CellWidth does but shares one device context, as TextWidth would open one per
  // cell. It holds dc by reference and must not outlive this call.
  const TMeasureCell measure = [&dc, padding](int, const std::u16string& text) {
    SIZE size{};
    GetTextExtentPoint32W(dc.Get(), platform::WideChars(text), int(text.size()), &size);
    return int(size.cx) + padding;
  };
  fitted_ = FitColumnWidths(rows_, measure, titles, minimum, kCapTimesWidest * widest, client.right);
  for (int column = 0; column < scColumnCount; ++column)
    SendMessageW(list_, LVM_SETCOLUMNWIDTH, WPARAM(column), LPARAM(fitted_[std::size_t(column)]));
}

void TSaveListControl::FillLastColumn() {
  // The last column takes the room the others leave, never less than its
  // fit; the widths the user set on the others stay.
  RECT client{};
  GetClientRect(list_, &client);
  int others = 0;
  for (int column = 0; column + 1 < scColumnCount; ++column)
    others += int(SendMessageW(list_, LVM_GETCOLUMNWIDTH, WPARAM(column), 0));
  // With a client width of 800, others of 500 and a fit of 200, the column gets 300; at 650 it
  // keeps 200 and the columns extend past the client area.
  const int last = std::max(fitted_[scColumnCount - 1], int(client.right) - others);
  if (last != int(SendMessageW(list_, LVM_GETCOLUMNWIDTH, WPARAM(scColumnCount - 1), 0)))
    SendMessageW(list_, LVM_SETCOLUMNWIDTH, WPARAM(scColumnCount - 1), LPARAM(last));
}

void TSaveListControl::ShowArrows() {
  const HWND header = ListView_GetHeader(list_);
  for (int column = 0; column < scColumnCount; ++column) {
    HDITEMW item{};
    item.mask = HDI_FORMAT;
    // A title whose format cannot be read is skipped, as writing back the zeroed item would wipe
    // its format.
    if (!SendMessageW(header, HDM_GETITEMW, WPARAM(column), reinterpret_cast<LPARAM>(&item))) continue;
    // Clears just the arrow bits, since the same field holds the alignment and other flags that
    // must survive.
    item.fmt &= ~(HDF_SORTUP | HDF_SORTDOWN);
    switch (rows_.SortOrder().Arrow(column)) {
      case viewrules::saUp: item.fmt |= HDF_SORTUP; break;
      case viewrules::saDown: item.fmt |= HDF_SORTDOWN; break;
      case viewrules::saNone: break;
    }
    SendMessageW(header, HDM_SETITEMW, WPARAM(column), reinterpret_cast<LPARAM>(&item));
  }
}

}  // namespace win32window
