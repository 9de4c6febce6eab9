#include "cli/Arguments.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <vector>

#include "cli/Listing.h"
#include "platform/utf8.h"

namespace cli {

namespace {

std::string ColumnChoices() {
  std::string choices;
  for (int c = 0; c < scColumnCount; ++c) {
    if (c > 0) choices += c + 1 < scColumnCount ? ", " : " or ";
    choices += kSaveColumns[std::size_t(c)].Title;
  }
  return choices;
}

// An option's line of the help: its name padded to the texts' column, then
// description, broken between words so that no line passes 78 columns.
std::string OptionHelp(const std::string& name, const std::string& description) {
  constexpr std::size_t kIndent = 20, kWidth = 78;
  std::string lines = "  " + name;
  lines.resize(kIndent, ' ');
  std::size_t lineStart = 0;
  std::size_t pos = 0;
  while (pos < description.size()) {
    std::size_t end = description.find(' ', pos);
    if (end == std::string::npos) end = description.size();
    const std::string word = description.substr(pos, end - pos);
    if (lines.size() - lineStart + 1 + word.size() > kWidth && lines.size() - lineStart > kIndent) {
      lines += '\n';
      lineStart = lines.size();
      lines.append(kIndent, ' ');
    } else if (lines.size() - lineStart > kIndent) {
      lines += ' ';
    }
    lines += word;
    pos = end + 1;
  }
  return lines + '\n';
}

}  // namespace

std::string UsageText() {
  return "Usage: pellomar-cli [--json] [--sort COLUMN] [--descending] [--jobs N] [FOLDER | FILE]\n"
         "  or:  pellomar-cli --default-folder\n"
         "Lists the Vorda save games in FOLDER, or the one save FILE. Without either,\n"
         "lists the game's save folder (Vorda/SaveGames, else VordaDemo/SaveGames,\n"
         "under the Saved Games or documents folders; on Linux those of the Wine and\n"
         "Proton prefixes) when there is one, else the current directory.\n"
         "\n"
         "  --json            print one JSON array, one object per save\n" +
         OptionHelp("--sort COLUMN", "order the saves by COLUMN: " + ColumnChoices() +
                                         " (any letter case); default: " + kSaveColumns[scFile].Title) +
         "  --descending      order the saves the other way round\n"
         "  --jobs N          read the saves with N threads; default: one per processor,\n"
         "                    1 reads them one after the other\n"
         "  --default-folder  print the game's save folder and exit; exit status 1\n"
         "                    when there is none\n"
         "  --help            show this help and exit\n"
         "  --version         show the version and exit\n";
}

std::optional<std::string> ParseArguments(std::span<const platform::TNativeString> nativeArgs, TArguments& parsed) {
  parsed = {};
  // CLI11 reads UTF-8. The options are ASCII; the folder is taken back in
  // its native form below, so a name that is not valid Unicode survives.
  std::vector<std::string> args;
  args.reserve(nativeArgs.size());
  for (const platform::TNativeString& arg : nativeArgs) args.push_back(platform::ToUtf8(platform::DisplayName(arg)));
  CLI::App app;
  // The help is ours; what CLI11 cannot place is collected and named below
  // rather than reported in its own words.
  app.set_help_flag();
  app.allow_extras();
  // The same options on every platform: CLI11 would otherwise take "/x" for
  // an option on Windows, and a folder such as "/saves" (Wine's drive root
  // form of a Linux path) with it.
  app.allow_windows_style_options(false);
  std::string sort;
  std::string jobs;
  std::vector<std::string> folders;
  CLI::Option* json = app.add_flag("--json", parsed.Json);
  CLI::Option* sortOption = app.add_option("--sort", sort)->expected(0, 1)->take_last();
  CLI::Option* descending = app.add_flag("--descending", parsed.Descending);
  CLI::Option* jobsOption = app.add_option("--jobs", jobs)->expected(0, 1)->take_last();
  app.add_flag("-h,--help", parsed.Help);
  app.add_flag("--version", parsed.Version);
  app.add_option("FOLDER", folders);
  app.add_flag("--default-folder", parsed.DefaultFolder);

  // CLI11 would read "--json=false" as no --json and refuse "--json=perhaps"
  // in its own words; a flag takes no value at all.
  for (auto arg = args.begin(); arg != args.end() && *arg != "--"; ++arg) {
    const std::size_t equals = arg->find('=');
    if (equals == std::string::npos) continue;
    const std::string name = arg->substr(0, equals);
    if (name == "--json" || name == "--descending" || name == "--default-folder" || name == "--help" || name == "-h" ||
        name == "--version")
      return name + " takes no value: " + *arg;
  }

  // CLI11 takes the arguments last first. It reads an empty value after "="
  // as no value and takes the next argument instead, so "--sort=" is handed
  // over as "--sort" with an empty value, and "--jobs=" likewise.
  std::vector<std::string> reversed;
  reversed.reserve(args.size() + 1);
  const auto optionsEnd = std::find(args.begin(), args.end(), "--");
  for (auto arg = args.rbegin(); arg != args.rend(); ++arg) {
    if ((*arg == "--sort=" || *arg == "--jobs=") && arg.base() <= optionsEnd) {
      reversed.emplace_back();
      reversed.emplace_back(arg->substr(0, arg->size() - 1));
    } else {
      reversed.push_back(*arg);
    }
  }
  try {
    app.parse(reversed);
  } catch (const CLI::ParseError& error) {
    return std::string(error.what());
  }
  for (const std::string& extra : app.remaining())
    if (extra.size() > 1 && extra[0] == '-' && extra != "--") return "unknown option: " + extra;
  if (folders.size() > 1) return "more than one folder given: " + folders[0] + ", " + folders[1];
  if (parsed.DefaultFolder) {
    // It prints a folder and lists nothing, so nothing else applies to it.
    const std::string alone = "--default-folder takes no other option and no folder: ";
    for (const CLI::Option* option : {json, sortOption, descending, jobsOption})
      if (option->count() > 0) return alone + option->get_name();
    if (!folders.empty()) return alone + folders[0];
  }
  if (!folders.empty()) {
    // The first argument that reads as the folder: the folder itself, or an
    // option's value of the same text (and then of the same bytes too, unless
    // either is not valid Unicode).
    const auto given = std::find(args.begin(), args.end(), folders[0]);
    parsed.Folder = nativeArgs[std::size_t(given - args.begin())];
  }
  if (sortOption->count() > 0) {
    if (sort.empty()) return "--sort needs a column: " + ColumnChoices();
    const int column = ColumnOfTitle(sort);
    if (column < 0) return "unknown column: " + sort + " (" + ColumnChoices() + ")";
    parsed.SortColumn = TSaveColumn(column);
  }
  if (jobsOption->count() > 0 && !ParseJobs(jobs, parsed.Jobs))
    return "--jobs needs a number from 1 to " + std::to_string(kMaxJobs) + (jobs.empty() ? "" : ": " + jobs);
  return std::nullopt;
}

}  // namespace cli
