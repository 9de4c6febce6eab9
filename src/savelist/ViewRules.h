// Rules of the save window that do not depend on a window system: how column
// widths scale with the font (the widths themselves are the columns' table's),
// the panes and the splitter between them, the preview's fit, the folder
// line, the columns' sort directions, and what an empty list says. The Qt
// window and the Win32 window are each only their toolkit's view of these.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "columns/SaveColumns.h"
#include "platform/native.h"

namespace viewrules {

// The window's layout is made for an 8-point font at 96 DPI, whose em is
// 8 / 72 inch = 32 / 3 pixels.
inline constexpr double kDefinitionFontPixels = 32.0 / 3.0;

// A column width of the layout for a font whose em is fontPixels pixels high
// (at the same resolution as width): larger in proportion to how much the
// font is larger than the layout's, so that the texts the layout was made
// for still fit. A smaller font leaves the width as it is.
int ScaledWidth(int width, double fontPixels);

// The panes of the window at 96 DPI: the list and the preview side by side
// with the splitter between them.
inline constexpr int kListWidth = 597;
inline constexpr int kPreviewWidth = 144;
inline constexpr int kSplitterWidth = 3;

// Neither pane may become so narrow that it is a mere stripe: the list stops
// at this width, the preview closes when a drag leaves it this wide or less.
inline constexpr int kMinPaneWidth = 30;

struct TPaneWidths {
  int List = 0;
  int Preview = 0;
  friend constexpr bool operator==(const TPaneWidths&, const TPaneWidths&) = default;
};

// The widths of the list and the preview when a drag of the splitter asks
// for a list listWidth wide out of available pixels (the panes together,
// without the splitter); minPane is kMinPaneWidth at the window's scale.
// The list keeps at least minPane (as far as there is room); a preview left
// minPane wide or less closes to nothing and the list takes its place.
TPaneWidths SplitPanes(int available, int listWidth, int minPane);

// The folder as the folder line shows it: without a trailing delimiter,
// except for a folder that is the delimiter alone (the root of a POSIX file
// system), which stays what it is. A drive's root "C:\" shows as "C:".
platform::TNativeString FolderLineText(const platform::TNativeString& path);

// The arrow a column's header shows: the order of the last sort, on the
// column sorted last only.
enum TSortArrow { saNone, saUp, saDown };

// The sort direction of each column: the direction its next sort applies,
// +1 ascending or -1 descending. Every column starts ascending; each sort on
// a column turns its direction for the next one, the others keep theirs.
class TSortOrder {
 public:
  TSortOrder() { Reset(); }

  // Every column ascending again, and no arrow until the next sort.
  void Reset() {
    directions_.fill(1);
    last_ = -1;
  }

  // The multiplier of the next sort on column: +1 or -1 (+1 for a column
  // outside the list).
  std::int32_t operator[](int column) const { return Valid(column) ? directions_[std::size_t(column)] : 1; }

  // Records that column has been sorted in the direction operator[] gave:
  // the next sort on it runs the other way.
  void Sorted(int column) {
    if (!Valid(column)) return;
    directions_[std::size_t(column)] = -directions_[std::size_t(column)];
    last_ = column;
  }

  // The arrow on column's header: up after an ascending sort, down after a
  // descending one, on the column sorted last; none elsewhere.
  TSortArrow Arrow(int column) const {
    if (column != last_ || !Valid(column)) return saNone;
    return directions_[std::size_t(column)] < 0 ? saUp : saDown;
  }

  // The column sorted last, or -1 when none has been since the reset.
  int LastColumn() const { return last_; }

  static constexpr bool Valid(int column) { return column >= 0 && column < scColumnCount; }

 private:
  std::array<std::int32_t, scColumnCount> directions_{};
  int last_ = -1;
};

// What the end of a load cycle does with the list, loaded or not (also
// after a cancelled folder choice or a failed load): with rows, every
// column's direction is reset, the list sorted by file name ascending, row 0
// selected and its preview shown, even when row 0 was selected before; an
// empty list keeps the directions and shows nothing new.
struct TLoadCompletion {
  bool DefaultSort = false;  // reset the directions, then sort on scFile
  int SelectRow = -1;        // the row to select and preview, or -1
};
TLoadCompletion LoadCompletion(int rowCount);

struct TSize {
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  friend constexpr bool operator==(const TSize&, const TSize&) = default;
};

// The size a picture is shown at in an area: its own when it fits, else the
// largest size with its aspect ratio (to the nearest pixel, at least one)
// that fits. Nothing when the picture or the area is empty.
TSize FitPicture(TSize picture, TSize area);

// Why a folder may list no saves.
enum TFolderState {
  fsReadable,    // it can be read: it holds no save files
  fsMissing,     // it does not exist (or is not a folder)
  fsUnreadable,  // it exists but cannot be listed
};

// The state of dir, and for fsUnreadable the system's reason (in the C
// library's message language and the locale's encoding).
TFolderState FolderState(const platform::TNativeString& dir, std::string& reason);

}  // namespace viewrules
