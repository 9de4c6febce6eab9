// pellomar-cli: lists the save games of a folder as the viewer's window does.
#include <algorithm>
#include <cstdio>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/Arguments.h"
#include "cli/Listing.h"
#include "cli/Output.h"
#include "cli/Translations.h"
#include "platform/files.h"
#include "platform/native.h"
#include "platform/process.h"
#include "savedata/DefaultSavePath.h"
#include "savedata/VordaSaves.h"
#include "version.h"

namespace {

constexpr const char* kVersion = PELLOMAR_VERSION;

// The messages quote paths and arguments as given: every character of
// theirs is shown visibly, so that none can break the line or reach the
// terminal as a control sequence.
int Fail(const std::string& message) {
  std::fprintf(stderr, "pellomar-cli: %s\n", cli::ShownText(message).c_str());
  return 2;
}

// A command line the lister cannot use: what is wrong, and where to look, as
// GNU tools say it.
int UsageError(const std::string& problem) {
  std::fprintf(stderr, "pellomar-cli: %s\nTry 'pellomar-cli --help' for more information.\n",
               cli::ShownText(problem).c_str());
  return 2;
}

// The exit status once output is written: a listing that cannot be written
// fails the run, whatever was asked for.
int Finish(cli::TListingOutput& output) {
  if (const std::optional<std::string> reason = output.Finish()) {
    std::fprintf(stderr, "pellomar-cli: cannot write the listing: %s\n", reason->c_str());
    return 1;
  }
  return 0;
}

// Prints text on standard output, as Finish judges it.
int Emit(std::string_view text) {
  cli::TListingOutput output;
  output.Stream() << text;
  return Finish(output);
}

// Answers --default-folder with the save folder a listing would read.
int PrintDefaultFolder() {
  platform::TNativeString found;
  if (!FindDefaultSavePath(found)) {
    std::fputs("pellomar-cli: no save folder of the game found\n", stderr);
    return 1;
  }
  // The name's own bytes, so that a script can use it as it stands.
  return Emit(platform::OutputBytes(found) + '\n');
}

// What to list: the folder or file named, else the game's save folder, else
// the current directory.
platform::TNativeString PathToList(const cli::TArguments& args) {
  if (args.Folder) return *args.Folder;
  platform::TNativeString folder;
  if (!FindDefaultSavePath(folder)) folder = platform::CurrentDirectory();
  return folder;
}

// Writes the listing of the folder at path, as JSON or as the table.
int ListFolder(const platform::TNativeString& path, const cli::TArguments& args) {
  cli::TListingRequest request;
  request.Json = args.Json;
  request.SortColumn = args.SortColumn;
  request.Direction = args.Descending ? -1 : 1;
  request.Jobs = args.Jobs;
  if (!args.Json) request.Titles = cli::ColumnTitles();
  // Written piece by piece as it is made, while the folder is read; the
  // first piece that cannot be written ends the listing.
  cli::TListingOutput output;
  const cli::TWrite write = [&](std::string_view piece) {
    output.Stream().write(piece.data(), std::streamsize(piece.size()));
    return bool(output.Stream());
  };
  TVordaSaves saves;
  try {
    cli::ListFolder(platform::WithTrailingDelimiter(path), request, write, saves);
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception& error) {
    // A translation whose template does not fit its arguments.
    return Fail(error.what());
  }
  // Then nothing has been written.
  if (!saves.FolderFailure().empty())
    return Fail("cannot read the folder " + cli::ShownPath(path) + ": " + saves.FolderFailure());
  return Finish(output);
}

// Writes the listing of the save at path alone, under its own file name, as
// a script's or a file manager's "open with" names it.
int ListFile(const platform::TNativeString& path, const cli::TArguments& args) {
  platform::TNativeString parent, name;
  platform::SplitFolderAndName(path, parent, name);
  TVordaSave record(name);
  const cli::TListedSave listed[] = {cli::ListOneSave(path, record)};
  cli::TListingOutput output;
  const cli::TWrite write = [&](std::string_view piece) {
    output.Stream().write(piece.data(), std::streamsize(piece.size()));
    return bool(output.Stream());
  };
  try {
    if (args.Json)
      cli::WriteJson(write, listed);
    else
      cli::WriteTable(write, listed, cli::ColumnTitles());
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception& error) {
    return Fail(error.what());
  }
  return Finish(output);
}

// Lists the folder or the save at path.
int List(const platform::TNativeString& path, const cli::TArguments& args) {
  if (platform::IsExistingDirectory(path)) return ListFolder(path, args);
  if (platform::IsExistingFile(path)) return ListFile(path, args);
  // A path the system will not look at, for want of permission or for a
  // loop of links, says why; one that is not there, or is something else
  // (a device, a FIFO), is neither.
  if (const std::string failure = platform::LookupFailure(path); !failure.empty())
    return Fail("cannot read " + cli::ShownPath(path) + ": " + failure);
  return Fail("not a folder or a file: " + cli::ShownPath(path));
}

// A listing that cannot have the memory it needs, even with its workers cut
// down to one, ends with a message rather than an abort.
int OutOfMemory() {
  std::fputs("pellomar-cli: out of memory\n", stderr);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::shared_ptr<void> translations = cli::InstallTranslations(argc, argv);

  cli::TArguments args;
  // The arguments as the system gave them, the program's name first.
  const std::vector<platform::TNativeString> given = platform::CommandLineArguments(argc, argv);
  if (const auto problem = cli::ParseArguments(std::span(given).subspan(std::min<std::size_t>(given.size(), 1)), args))
    return UsageError(*problem);
  // JSON is the same bytes everywhere; the table and the other texts end
  // their lines as the platform's text files do.
  platform::PrepareStandardOutput(args.Json);
  if (args.Help) return Emit(cli::UsageText());
  if (args.Version) return Emit(std::string("pellomar-cli ") + kVersion + "\n");
  if (args.DefaultFolder) return PrintDefaultFolder();

  try {
    return List(PathToList(args), args);
  } catch (const std::bad_alloc&) {
    return OutOfMemory();
  }
}
