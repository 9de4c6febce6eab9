#include "savedata/VordaSaves.h"

#include "platform/files.h"
#include "savedata/SaveReader.h"

void TVordaSaves::LoadFromDirectory(const platform::NativeString& dir) {
  items_.clear();
  platform::FileFinder finder(dir, ".save");
  platform::NativeString name;
  // One reader for the whole folder: its inflater is reset between files
  // rather than built anew.
  savedata::SaveReader reader;
  while (finder.Next(name)) {
    auto record = std::make_unique<TVordaSave>(name);
    // A file that cannot be read completely still gives its record, holding
    // whatever was read before the failure.
    reader.ReadFile(dir + name, *record);
    items_.push_back(std::move(record));
  }
}
