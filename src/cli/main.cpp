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
#include "savedata/SaveOrder.h"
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

// The records a listing shows and what keeps them.
struct TListing {
  TVordaSaves Saves;                 // a folder's records
  std::optional<TVordaSave> Single;  // a save named by itself
  std::vector<cli::TListedSave> Listed;
};

// Reads the folder or the single save at path into listing; why it cannot,
// when it cannot.
std::optional<std::string> Load(const platform::TNativeString& path, unsigned jobs, TListing& listing) {
  if (platform::IsExistingDirectory(path)) {
    listing.Listed = cli::LoadForListing(platform::WithTrailingDelimiter(path), jobs, listing.Saves);
    if (!listing.Saves.FolderFailure().empty())
      return "cannot read the folder " + cli::ShownPath(path) + ": " + listing.Saves.FolderFailure();
    return std::nullopt;
  }
  if (platform::IsExistingFile(path)) {
    // A save named by itself (a script's, or a file manager's "open with")
    // is listed alone, under its own file name.
    platform::TNativeString parent, name;
    platform::SplitFolderAndName(path, parent, name);
    listing.Single.emplace(name);
    listing.Listed.push_back(cli::ListOneSave(path, *listing.Single));
    return std::nullopt;
  }
  // A path the system will not look at, for want of permission or for a
  // loop of links, says why; one that is not there, or is something else
  // (a device, a FIFO), is neither.
  if (const std::string failure = platform::LookupFailure(path); !failure.empty())
    return "cannot read " + cli::ShownPath(path) + ": " + failure;
  return "not a folder or a file: " + cli::ShownPath(path);
}

// The order the window shows after a load, or after clicks on a header.
std::vector<cli::TListedSave> InWindowOrder(const std::vector<cli::TListedSave>& listed, const cli::TArguments& args) {
  std::vector<const TVordaSave*> records;
  records.reserve(listed.size());
  for (const cli::TListedSave& entry : listed) records.push_back(entry.Save);
  std::vector<cli::TListedSave> ordered;
  ordered.reserve(listed.size());
  for (const std::size_t i : SortedSaveOrder(records, args.SortColumn, args.Descending ? -1 : 1))
    ordered.push_back(listed[i]);
  return ordered;
}

// Writes the listing as JSON or as the table.
int WriteListing(const std::vector<cli::TListedSave>& ordered, bool json) {
  std::vector<const TVordaSave*> orderedRecords;
  orderedRecords.reserve(ordered.size());
  for (const cli::TListedSave& entry : ordered) orderedRecords.push_back(entry.Save);
  // Written piece by piece as it is made; the first piece that cannot be
  // written ends the listing.
  cli::TListingOutput output;
  const cli::TWrite write = [&](std::string_view piece) {
    output.Stream().write(piece.data(), std::streamsize(piece.size()));
    return bool(output.Stream());
  };
  try {
    if (json)
      cli::WriteJson(write, ordered);
    else
      cli::WriteTable(write, orderedRecords, cli::ColumnTitles());
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception& error) {
    // A translation whose template does not fit its arguments.
    return Fail(error.what());
  }
  return Finish(output);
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
    TListing listing;
    if (const std::optional<std::string> problem = Load(PathToList(args), args.Jobs, listing)) return Fail(*problem);
    return WriteListing(InWindowOrder(listing.Listed, args), args.Json);
  } catch (const std::bad_alloc&) {
    return OutOfMemory();
  }
}
