// The thumbnailer's names for the core's shrinking of a screenshot
// (savedata/Thumbnail.h), which the Windows shell's thumbnail handler uses
// as well.
#pragma once

#include "savedata/Thumbnail.h"

namespace thumbnailer {

using thumbnail::FitInto;
using thumbnail::MakeThumbnail;
using thumbnail::TRgbImage;
using thumbnail::TThumbnailSize;

}  // namespace thumbnailer
