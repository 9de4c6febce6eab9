/*
 * Tries the possible start folders in turn and returns at the first that serves; only an argument
 * naming a file also fills SelectFile.
 */
#include "savelist/StartFolder.h"

#include "platform/files.h"

TStartFolder ChooseStartFolder(const std::vector<platform::TNativeString>& arguments,
                               const TDefaultFolderFinder& findDefault) {
  TStartFolder start;
  if (arguments.size() > 1 && platform::IsExistingDirectory(arguments[1])) {
    start.Folder = platform::WithNativeDelimiters(arguments[1]);
    return start;
  }
  if (arguments.size() > 1 && platform::IsExistingFile(arguments[1])) {
    platform::SplitFolderAndName(platform::WithNativeDelimiters(arguments[1]), start.Folder, start.SelectFile);
    return start;
  }
  platform::TNativeString folder;
  // The finder may be an empty std::function, which would throw when called, so it is tested
  // first.
  if (findDefault && findDefault(folder)) {
    start.Folder = folder;
    return start;
  }
  start.Folder = platform::CurrentDirectory();
  if (start.Folder.empty()) start.Folder = platform::TNativeString(1, '.');
  return start;
}
