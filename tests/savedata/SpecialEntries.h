// Entries named like saves that the system's own means make into something
// other than a readable file.
#pragma once

#include <filesystem>
#include <memory>

// Adds them to dir: on POSIX systems a pipe, a link to an endless device and
// a link to nowhere; on Windows a file that another handle holds open for
// writing without sharing. They stay so while the object returned lives.
std::shared_ptr<void> AddSpecialEntries(const std::filesystem::path& dir);

// How many entries AddSpecialEntries adds.
extern const int kSpecialEntryCount;
