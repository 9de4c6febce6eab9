/*
 * Joins a folder and a file name into a normalised absolute path, and pairs that path with its
 * display text.
 */
#include "savelist/SaveActions.h"

#include <filesystem>
#include <system_error>

platform::TNativeString FullSavePath(const platform::TNativeString& folder, const platform::TNativeString& fileName) {
  namespace fs = std::filesystem;
  const fs::path path = fs::path(folder.empty() ? platform::TNativeString(1, '.') : folder) / fs::path(fileName);
  std::error_code error;
  // A current directory that cannot be named leaves the path relative.
  const fs::path full = fs::absolute(path, error);
  // Normalising works on the text alone: /saves/../old/a.save becomes /old/a.save without the disk
  // being consulted.
  return (error ? path : full).lexically_normal().native();
}

TSaveFile SaveFileOf(const platform::TNativeString& folder, const platform::TNativeString& fileName) {
  TSaveFile file;
  file.Path = FullSavePath(folder, fileName);
  file.Text = platform::DisplayName(file.Path);
  return file;
}
