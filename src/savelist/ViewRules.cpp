#include "savelist/ViewRules.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "platform/files.h"

namespace viewrules {

int ScaledWidth(int width, double fontPixels) {
  if (!(fontPixels > kDefinitionFontPixels) || !std::isfinite(fontPixels)) return width;
  // No font makes a column wider than a screen could ever show.
  const double scaled = std::min(double(width) * fontPixels / kDefinitionFontPixels, 1e6);
  return int(std::lround(scaled));
}

TPaneWidths SplitPanes(int available, int listWidth, int minPane) {
  if (available <= 0) return {};
  const int list = std::clamp(listWidth, std::min(minPane, available), available);
  const int preview = available - list;
  if (preview <= minPane) return {available, 0};
  return {list, preview};
}

platform::TNativeString FolderLineText(const platform::TNativeString& path) {
  if (path.size() > 1 && path.back() == platform::kPathDelimiter) return path.substr(0, path.size() - 1);
  return path;
}

TLoadCompletion LoadCompletion(int rowCount) {
  if (rowCount <= 0) return {};
  return {true, 0};
}

TSize FitPicture(TSize picture, TSize area) {
  if (picture.Width <= 0 || picture.Height <= 0 || area.Width <= 0 || area.Height <= 0) return {};
  if (picture.Width <= area.Width && picture.Height <= area.Height) return picture;
  const std::int64_t pw = picture.Width, ph = picture.Height, aw = area.Width, ah = area.Height;
  // Whichever side meets the area's edge first decides the scale; the other
  // is rounded to the nearest pixel.
  if (pw * ah >= ph * aw) {
    const std::int64_t height = (ph * aw * 2 + pw) / (pw * 2);
    return {area.Width, std::int32_t(std::clamp<std::int64_t>(height, 1, ah))};
  }
  const std::int64_t width = (pw * ah * 2 + ph) / (ph * 2);
  return {std::int32_t(std::clamp<std::int64_t>(width, 1, aw)), area.Height};
}

TFolderState FolderState(const platform::TNativeString& dir, std::string& reason) {
  namespace fs = std::filesystem;
  reason.clear();
  const fs::path path(dir.empty() ? platform::TNativeString(1, '.') : dir);
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  if (error == std::errc::filename_too_long) {
    // A path longer than the system takes whole, or a name longer than a
    // folder may hold: the folder is followed one name at a time, as a load
    // follows it.
    const platform::TFolder folder(dir);
    if (folder.IsOpen()) return fsReadable;
    reason = folder.Failure();
    return fsUnreadable;
  }
  if (error && error != std::errc::no_such_file_or_directory && error != std::errc::not_a_directory) {
    // The folder may exist behind a parent that cannot be searched.
    reason = error.message();
    return fsUnreadable;
  }
  if (!fs::is_directory(status)) return fsMissing;
  fs::directory_iterator listing(path, error);
  if (error) {
    reason = error.message();
    return fsUnreadable;
  }
  return fsReadable;
}

}  // namespace viewrules
