// pellomar-cli: lists the save games of a folder as the viewer's window does.
#include <QCoreApplication>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>
#include <string>

#include "cli/Listing.h"
#include "platform/files.h"
#include "qttext/QtTexts.h"
#include "savedata/VordaSaves.h"

namespace {

constexpr const char* kVersion = "0.0.0.4";

void PrintUsage(std::FILE* to) {
  std::fputs(
      "Usage: pellomar-cli [--json] [FOLDER]\n"
      "Lists the Vorda save games in FOLDER (default: the current directory).\n"
      "\n"
      "  --json      print one JSON array, one object per save\n"
      "  --help      show this help and exit\n"
      "  --version   show the version and exit\n",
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
  bool haveFolder = false;
  bool optionsEnded = false;
  platform::NativeString folder;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (!optionsEnded && arg == "--") {
      optionsEnded = true;
    } else if (!optionsEnded && arg == "--json") {
      json = true;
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
  if (!haveFolder) folder = platform::CurrentDirectory();
  if (!platform::IsExistingDirectory(folder)) return Fail("not a folder: " + folder);

  TVordaSaves saves;
  saves.LoadFromDirectory(platform::WithTrailingDelimiter(folder));
  try {
    if (json)
      std::cout << cli::RecordsToJson(saves).dump(2) << '\n';
    else
      std::cout << cli::RecordsToTable(saves);
  } catch (const std::exception& error) {
    // A translation whose template does not fit its arguments.
    return Fail(error.what());
  }
  return std::cout.good() ? 0 : 1;
}
