// Rules of the save window's layout that do not depend on a window system:
// column widths, the preview's fit, and what an empty list says.
#pragma once

#include <cstdint>
#include <string>

#include "platform/native.h"
#include "savedata/SaveColumns.h"

namespace viewrules {

// Widths of the list's columns at 96 DPI with the window's own font, in
// column order: file, name, chapter, play time, date and time, world.
inline constexpr int kColumnWidths[scColumnCount] = {128, 200, 50, 150, 128, 64};

// The window's layout is made for an 8-point font at 96 DPI, whose em is
// 8 / 72 inch = 32 / 3 pixels.
inline constexpr double kDefinitionFontPixels = 32.0 / 3.0;

// A column width of the layout for a font whose em is fontPixels pixels high
// (at the same resolution as width): larger in proportion to how much the
// font is larger than the layout's, so that the texts the layout was made
// for still fit. A smaller font leaves the width as it is.
int ScaledWidth(int width, double fontPixels);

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
