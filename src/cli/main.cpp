// pellomar-cli: lists the save games of a folder as the viewer's window does.
#include <QCoreApplication>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "cli/Listing.h"
#include "platform/files.h"
#include "qttext/QtTexts.h"
#include "savedata/DefaultSavePath.h"
#include "savedata/SaveOrder.h"
#include "savedata/VordaSaves.h"

namespace {

constexpr const char* kVersion = "0.0.0.4";

void PrintUsage(std::FILE* to) {
  std::fputs(
      "Usage: pellomar-cli [--json] [--sort COLUMN] [--descending] [--jobs N] [FOLDER]\n"
      "       pellomar-cli --default-folder\n"
      "Lists the Vorda save games in FOLDER. Without FOLDER, lists the game's save\n"
      "folder (Vorda/SaveGames, else VordaDemo/SaveGames, under the Saved Games or\n"
      "documents folders; on Linux those of the Wine and Proton prefixes) when\n"
      "there is one, else the current directory.\n"
      "\n"
      "  --json            print one JSON array, one object per save\n"
      "  --sort COLUMN     order the saves by COLUMN: File, Name, Chapter, PlayTime,\n"
      "                    DateTime or World (any letter case); default: File\n"
      "  --descending      order the saves the other way round\n"
      "  --jobs N          read the saves with N threads; default: one per processor,\n"
      "                    1 reads them one after the other\n"
      "  --default-folder  print the game's save folder and exit; exit status 1\n"
      "                    when there is none\n"
      "  --help            show this help and exit\n"
      "  --version         show the version and exit\n",
      to);
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "pellomar-cli: %s\n", message.c_str());
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  // The window's name, so that both programs look for a translator's own
  // files in the same per-user folder.
  QCoreApplication::setApplicationName(QStringLiteral("pellomar"));
  QCoreApplication app(argc, argv);
  qttext::InstallTranslations(app);

  bool json = false;
  bool printDefaultFolder = false;
  int sortColumn = 0;
  bool descending = false;
  unsigned jobs = 0;  // one per processor
  bool haveFolder = false;
  bool optionsEnded = false;
  platform::TNativeString folder;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (!optionsEnded && arg == "--") {
      optionsEnded = true;
    } else if (!optionsEnded && arg == "--json") {
      json = true;
    } else if (!optionsEnded && (arg == "--sort" || arg.rfind("--sort=", 0) == 0)) {
      std::string title;
      if (arg == "--sort") {
        if (i + 1 >= argc) {
          PrintUsage(stderr);
          return Fail("--sort needs a column");
        }
        title = argv[++i];
      } else {
        title = arg.substr(std::strlen("--sort="));
      }
      sortColumn = cli::ColumnOfTitle(title);
      if (sortColumn < 0)
        return Fail("unknown column: " + title + " (File, Name, Chapter, PlayTime, DateTime or World)");
    } else if (!optionsEnded && (arg == "--jobs" || arg.rfind("--jobs=", 0) == 0)) {
      std::string count;
      if (arg == "--jobs") {
        if (i + 1 >= argc) {
          PrintUsage(stderr);
          return Fail("--jobs needs a number");
        }
        count = argv[++i];
      } else {
        count = arg.substr(std::strlen("--jobs="));
      }
      if (!cli::ParseJobs(count, jobs))
        return Fail("--jobs needs a number from 1 to " + std::to_string(cli::kMaxJobs) + ": " + count);
    } else if (!optionsEnded && arg == "--descending") {
      descending = true;
    } else if (!optionsEnded && arg == "--default-folder") {
      printDefaultFolder = true;
    } else if (!optionsEnded && (arg == "--help" || arg == "-h")) {
      PrintUsage(stdout);
      return 0;
    } else if (!optionsEnded && arg == "--version") {
      std::printf("pellomar-cli %s\n", kVersion);
      return 0;
    } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
      PrintUsage(stderr);
      return Fail("unknown option: " + arg);
    } else if (haveFolder) {
      PrintUsage(stderr);
      return Fail("more than one folder given");
    } else {
      folder = arg;
      haveFolder = true;
    }
  }
  if (printDefaultFolder) {
    platform::TNativeString found;
    if (!FindDefaultSavePath(found)) {
      std::fputs("pellomar-cli: no save folder of the game found\n", stderr);
      return 1;
    }
    // The name's own bytes, so that a script can use it as it stands.
    std::cout << found << '\n';
    return std::cout.good() ? 0 : 1;
  }
  if (!haveFolder && !FindDefaultSavePath(folder)) folder = platform::CurrentDirectory();
  if (!platform::IsExistingDirectory(folder)) return Fail("not a folder: " + folder);

  TVordaSaves saves;
  const std::vector<cli::TListedSave> listed =
      cli::LoadForListing(platform::WithTrailingDelimiter(folder), jobs, saves);
  // The order the window shows after a load, or after clicks on a header.
  std::vector<const TVordaSave*> records;
  records.reserve(listed.size());
  for (const cli::TListedSave& entry : listed) records.push_back(entry.Save);
  std::vector<cli::TListedSave> ordered;
  ordered.reserve(listed.size());
  for (const std::size_t i : SortedSaveOrder(records, sortColumn, descending ? -1 : 1)) ordered.push_back(listed[i]);
  std::vector<const TVordaSave*> orderedRecords;
  orderedRecords.reserve(ordered.size());
  for (const cli::TListedSave& entry : ordered) orderedRecords.push_back(entry.Save);
  try {
    if (json)
      std::cout << cli::RecordsToJson(ordered).dump(2) << '\n';
    else
      std::cout << cli::RecordsToTable(orderedRecords);
  } catch (const std::exception& error) {
    // A translation whose template does not fit its arguments.
    return Fail(error.what());
  }
  return std::cout.good() ? 0 : 1;
}
