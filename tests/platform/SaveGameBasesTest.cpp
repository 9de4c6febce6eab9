// Where the default save folder is looked for under Wine and Proton: trees of
// prefixes and Steam libraries built in a temporary home.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../support/TempDir.h"
#include "platform/wine_savedgames.h"
#include "savedata/DefaultSavePath.h"

namespace fs = std::filesystem;

namespace {

// Paths below are relative to the temporary folder; the home is its "home".
const std::string kWine = "home/.wine/drive_c/users/alice/";
// Ends in a slash, as the other Steam roots do, because Proton() appends to it directly.
const std::string kSteam = "home/.local/share/Steam/";
// What is looked for below each base. Within one base this folder is preferred to kDemo.
const std::string kFull = "Vorda/SaveGames";
const std::string kDemo = "VordaDemo/SaveGames";

// Builds the user folder of one Proton prefix. The library must end in a slash and so does the
// result: "lib2/" and "7" give "lib2/steamapps/compatdata/7/pfx/drive_c/users/steamuser/".
std::string Proton(const std::string& library, const std::string& id) {
  return library + "steamapps/compatdata/" + id + "/pfx/drive_c/users/steamuser/";
}

// The cases fill this by position, so the order of the members matters. The empty defaults let a
// case stop after the last member it needs.
struct Tree {
  std::vector<std::string> Dirs{};
  // Files and their text; "@" in a text stands for the temporary folder.
  std::vector<std::pair<std::string, std::string>> Files{};
  // Symbolic links and their targets.
  std::vector<std::pair<std::string, std::string>> Links{};
  // Named pipes without a writer: reading one as if it were an ordinary file would hang the test.
  std::vector<std::string> Fifos{};
};

// The search resumes behind the inserted root. Starting over from the front would never end if the
// root itself contained an "@".
std::string Expand(std::string text, const std::string& root) {
  for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + root.size()))
    text.replace(at, 1, root);
  return text;
}

// The home is created even for an empty tree. Folders come before links, so a link can be placed
// inside a folder listed in Dirs. A path must not be in both lists, since creating a link fails
// where something already exists.
void Build(const Tree& tree, const fs::path& root) {
  fs::create_directories(root / "home");
  for (const auto& dir : tree.Dirs) fs::create_directories(root / dir);
  for (const auto& [path, text] : tree.Files) {
    fs::create_directories((root / path).parent_path());
    std::ofstream(root / path, std::ios::binary) << Expand(text, root.string());
  }
  for (const auto& [path, target] : tree.Links) {
    fs::create_directories((root / path).parent_path());
    // A relative target is stored as given and resolves from the link's own folder:
    // "../.local/share/Steam" at home/.steam/root leads to home/.local/share/Steam.
    fs::create_directory_symlink(Expand(target, root.string()), root / path);
  }
  for (const auto& path : tree.Fifos) {
    fs::create_directories((root / path).parent_path());
    // A failing ASSERT returns from its function without a value, so Build has to stay void.
    ASSERT_EQ(mkfifo((root / path).c_str(), 0600), 0);
  }
}

// The values are set by hand, not read from the process, so the settings of the machine running
// the tests have no influence. The user must be the one in kWine, or the Wine prefix's folders
// would not be found.
platform::TWineEnvironment Environment(const fs::path& root) {
  platform::TWineEnvironment env;
  env.Home = (root / "home").string();
  env.User = "alice";
  return env;
}

// Cuts off the root and the slash after it, so expectations need not know the temporary folder. A
// path outside the root stays whole and thus stands out in a failure.
std::vector<std::string> Relative(const std::vector<std::string>& paths, const fs::path& root) {
  std::vector<std::string> out;
  out.reserve(paths.size());
  for (const auto& p : paths)
    out.push_back(p.substr(0, root.string().size()) == root.string() ? p.substr(root.string().size() + 1) : p);
  return out;
}

// Most cases offer two candidates to pin down which wins. The base decides first and the game
// second: a demo in the Wine prefix beats the full game in a Proton prefix. Saved Games folders of
// all prefixes come before any documents folder. Prefix ids compare as numbers, so 20 precedes
// 100, which text order would reverse.
TEST(DefaultSavePath, ProbesPrefixesAndLibrariesInOrder) {
  // Further places below the home where a Steam root may lie. They are searched without any
  // setting naming them, as the environment holds just the home and the user.
  const std::string flatpak = "home/.var/app/com.valvesoftware.Steam/.local/share/Steam/";
  const std::string flatpakData = "home/.var/app/com.valvesoftware.Steam/data/Steam/";
  const std::string snap = "home/snap/steam/common/.local/share/Steam/";
  const std::string debian = "home/.steam/debian-installation/";
  const struct {
    const char* Name;
    Tree Files;
    std::string WinePrefix;     // relative; empty for none
    std::string XdgConfigHome;  // relative; empty for none
    std::string Expected;       // empty: nothing found
  } cases[] = {
      {"nothing anywhere",
       {{kWine + "Saved Games", "home/Documents", Proton(kSteam, "10") + "Saved Games"}},
       "",
       "",
       ""},
      {"no home folders at all", {}, "", "", ""},
      {"Wine prefix", {{kWine + "Saved Games/" + kFull}}, "", "", kWine + "Saved Games/" + kFull},
      {"WINEPREFIX stands in for ~/.wine",
       {{kWine + "Saved Games/" + kFull, "games/wine/drive_c/users/alice/Saved Games/" + kDemo}},
       "games/wine",
       "",
       "games/wine/drive_c/users/alice/Saved Games/" + kDemo},
      {"Proton prefix in the default library",
       {{Proton(kSteam, "2301") + "Saved Games/" + kFull}},
       "",
       "",
       Proton(kSteam, "2301") + "Saved Games/" + kFull},
      {"full game before the demo at one base",
       {{Proton(kSteam, "5") + "Saved Games/" + kDemo, Proton(kSteam, "5") + "Saved Games/" + kFull}},
       "",
       "",
       Proton(kSteam, "5") + "Saved Games/" + kFull},
      {"demo in the Wine prefix before the full game in a Proton prefix",
       {{kWine + "Saved Games/" + kDemo, Proton(kSteam, "5") + "Saved Games/" + kFull}},
       "",
       "",
       kWine + "Saved Games/" + kDemo},
      {"Proton prefixes in numeric order",
       {{Proton(kSteam, "100") + "Saved Games/" + kFull, Proton(kSteam, "20") + "Saved Games/" + kDemo}},
       "",
       "",
       Proton(kSteam, "20") + "Saved Games/" + kDemo},
      {"second library, old libraryfolders.vdf",
       {{Proton("lib2/", "7") + "Saved Games/" + kFull},
        {{debian + "steamapps/libraryfolders.vdf",
          "\"LibraryFolders\"\n{\n\t\"TimeNextStatsReport\"\t\"1690000000\"\n\t\"ContentStatsID\"\t\"-42\"\n"
          "\t\"1\"\t\t\"@/lib2\"\n}\n"}}},
       "",
       "",
       Proton("lib2/", "7") + "Saved Games/" + kFull},
      {"second library, new libraryfolders.vdf",
       {{Proton("lib2/", "7") + "Saved Games/" + kFull},
        {{kSteam + "steamapps/libraryfolders.vdf",
          "\"libraryfolders\"\n{\n\t\"0\"\n\t{\n\t\t\"path\"\t\t\"@/home/.local/share/Steam\"\n"
          "\t\t\"apps\"\n\t\t{\n\t\t\t\"228980\"\t\t\"1\"\n\t\t}\n\t}\n"
          "\t\"1\"\n\t{\n\t\t\"path\"\t\t\"@/lib2\"\n\t\t\"label\"\t\t\"\"\n\t}\n}\n"}}},
       "",
       "",
       Proton("lib2/", "7") + "Saved Games/" + kFull},
      {"second library from a cut-off libraryfolders.vdf",
       {{Proton("lib2/", "7") + "Saved Games/" + kFull},
        {{kSteam + "steamapps/libraryfolders.vdf", "\"libraryfolders\" { \"1\" { \"path\" \"@/lib2\" \"lab"}}},
       "",
       "",
       Proton("lib2/", "7") + "Saved Games/" + kFull},
      {"libraryfolders.vdf that is a FIFO",
       {{Proton(kSteam, "7") + "Saved Games/" + kFull}, {}, {}, {kSteam + "steamapps/libraryfolders.vdf"}},
       "",
       "",
       Proton(kSteam, "7") + "Saved Games/" + kFull},
      {"Flatpak root",
       {{Proton(flatpak, "7") + "Saved Games/" + kFull}},
       "",
       "",
       Proton(flatpak, "7") + "Saved Games/" + kFull},
      {"Flatpak data root",
       {{Proton(flatpakData, "7") + "Saved Games/" + kFull}},
       "",
       "",
       Proton(flatpakData, "7") + "Saved Games/" + kFull},
      {"Snap root", {{Proton(snap, "7") + "Saved Games/" + kFull}}, "", "", Proton(snap, "7") + "Saved Games/" + kFull},
      {"Saved Games before Documents",
       {{"home/Documents/" + kFull, Proton(snap, "7") + "Saved Games/" + kDemo}},
       "",
       "",
       Proton(snap, "7") + "Saved Games/" + kDemo},
      {"desktop documents folder", {{"home/Documents/" + kFull}}, "", "", "home/Documents/" + kFull},
      {"desktop documents before a prefix's",
       {{"home/Documents/" + kDemo, kWine + "Documents/" + kFull}},
       "",
       "",
       "home/Documents/" + kDemo},
      {"documents folder from user-dirs.dirs replaces ~/Documents",
       {{"home/Documents/" + kFull, "home/Dokumente/" + kDemo},
        {{"home/.config/user-dirs.dirs",
          "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n"}}},
       "",
       "",
       "home/Dokumente/" + kDemo},
      {"user-dirs.dirs under XDG_CONFIG_HOME",
       {{"docs/" + kFull, "home/Documents/" + kFull}, {{"cfg/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"@/docs\"\n"}}},
       "",
       "cfg",
       "docs/" + kFull},
      {"Wine prefix Documents", {{kWine + "Documents/" + kFull}}, "", "", kWine + "Documents/" + kFull},
      {"Wine prefix My Documents", {{kWine + "My Documents/" + kDemo}}, "", "", kWine + "My Documents/" + kDemo},
      {"Proton prefix Documents",
       {{Proton(kSteam, "3") + "Documents/" + kFull}},
       "",
       "",
       Proton(kSteam, "3") + "Documents/" + kFull},
      {"a file where the folder should be",
       {{kWine + "Saved Games/Vorda"}, {{kWine + "Saved Games/Vorda/SaveGames", ""}}},
       "",
       "",
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TempDir dir;
    Build(c.Files, dir.Path());
    platform::TWineEnvironment env = Environment(dir.Path());
    // Set only when the case names a prefix: joining an empty path would yield the temporary
    // folder itself and hide ~/.wine.
    if (!c.WinePrefix.empty()) env.WinePrefix = (dir.Path() / c.WinePrefix).string();
    if (!c.XdgConfigHome.empty()) env.XdgConfigHome = (dir.Path() / c.XdgConfigHome).string();

    platform::TNativeString found;
    // Two steps are tested together: SaveGameBasesFor lists the candidate bases in order, and
    // FindDefaultSavePathIn takes the first game folder below them. The path is looked at only if
    // that succeeds.
    const bool ok = FindDefaultSavePathIn(platform::SaveGameBasesFor(env), found);
    // An existing base is not enough, and neither is a file with the right name: the game's folder
    // must be there as a directory.
    EXPECT_EQ(ok, !c.Expected.empty());
    EXPECT_EQ(ok ? Relative({found}, dir.Path())[0] : std::string(), c.Expected);
  }
}

// Several paths lead to the same folders here, through links and through repeated library entries.
// A base must appear once, under the path by which it was first reached, or the search would do
// the same work again.
TEST(DefaultSavePath, ListsEachBaseOnceByRealPath) {
  TempDir dir;
  const std::string flatpak = "home/.var/app/com.valvesoftware.Steam/.local/share/Steam/";
  const std::string snap = "home/snap/steam/common/.local/share/Steam/";
  Tree tree;
  // Prefix 30 is created before 7, so the expected order can't come from the order of creation.
  // Each prefix has only some of the possible folders, and those it lacks must not be listed.
  tree.Dirs = {kWine + "Saved Games",
               "home/Documents",
               Proton(kSteam, "30") + "Saved Games",
               Proton(kSteam, "30") + "Documents",
               Proton(kSteam, "7") + "Saved Games",
               Proton(kSteam, "7") + "My Documents",
               Proton("lib2/", "5") + "Saved Games",
               Proton(flatpak, "8") + "Saved Games",
               Proton(snap, "9") + "Saved Games"};
  // Steam's own links to its root, Wine's link from the prefix's documents to
  // the desktop's, and a library every root lists: each counts once.
  tree.Links = {{"home/.steam/steam", "@/home/.local/share/Steam"},
                {"home/.steam/root", "../.local/share/Steam"},
                {kWine + "Documents", "@/home/Documents"}};
  // Entry "0" names the root that holds the file, so that library is met twice. lib2 is named here
  // and again in the Flatpak root's file, there in the old form and with a trailing slash.
  const std::string vdf =
      "\"libraryfolders\" { \"0\" { \"path\" \"@/home/.local/share/Steam\" } \"1\" { \"path\" \"@/lib2\" } }";
  tree.Files = {{kSteam + "steamapps/libraryfolders.vdf", vdf},
                {flatpak + "steamapps/libraryfolders.vdf", "\"LibraryFolders\" { \"1\" \"@/lib2/\" }"}};
  Build(tree, dir.Path());

  // Ids are sorted within one library only: lib2's prefix 5 follows prefix 30 of the default
  // library. The Wine prefix's Documents is missing because it links to home/Documents, which
  // comes earlier in the list.
  const std::vector<std::string> expected = {
      kWine + "Saved Games",
      Proton(kSteam, "7") + "Saved Games",
      Proton(kSteam, "30") + "Saved Games",
      Proton("lib2/", "5") + "Saved Games",
      Proton(flatpak, "8") + "Saved Games",
      Proton(snap, "9") + "Saved Games",
      "home/Documents",
      Proton(kSteam, "7") + "My Documents",
      Proton(kSteam, "30") + "Documents",
  };
  EXPECT_EQ(Relative(platform::SaveGameBasesFor(Environment(dir.Path())), dir.Path()), expected);
}

// A libraryfolders.vdf naming the libraries first, then missing ones in
// number, then last.
std::string LibraryFolders(const std::vector<std::string>& first, std::size_t missing, const std::string& last) {
  // Writes the old form, in which a numbered key holds the path directly. Numbering starts at 1
  // and runs on through all three groups.
  std::string vdf = "\"LibraryFolders\"\n{\n";
  std::size_t key = 0;
  const auto add = [&](const std::string& path) { vdf += "\t\"" + std::to_string(++key) + "\"\t\"" + path + "\"\n"; };
  for (const std::string& library : first) add(library);
  // The same missing path is repeated on purpose: each mention uses up one entry of the bound,
  // though there is nothing to search.
  for (std::size_t i = 0; i < missing; ++i) add("/nonexistent/library");
  add(last);
  return vdf + "}\n";
}

// The cases sit right at the limit, so counting a single entry too many or too few changes the
// list. Since the bound is taken from the code under test, changing its value needs no change
// here.
TEST(DefaultSavePath, SearchesSharedPrefixesOnceAndLooksAtNoMoreEntriesThanTheBound) {
  // The libraries a libraryfolders.vdf names and the entries of their
  // compatdata folders count together against the bound; the root's own
  // library is searched whatever it holds.
  const std::size_t bound = platform::kMaxSteamEntries;
  // Libraries that are one folder, or whose steamapps or compatdata folders
  // are links to one, count its two prefixes once: 5 named, 2 prefixes,
  // bound - 9 missing, lib4 and its prefix.
  Tree shared;
  // lib0 holds the real prefixes. lib1 and lib2 exist only so far as to carry a link one level
  // further down each, and lib3 is a link as a whole.
  shared.Dirs = {"home/Documents", Proton("lib0/", "1") + "Saved Games", Proton("lib0/", "2") + "Saved Games", "lib1",
                 "lib2/steamapps", Proton("lib4/", "3") + "Saved Games"};
  shared.Links = {{"lib1/steamapps", "@/lib0/steamapps"},
                  {"lib2/steamapps/compatdata", "../../lib0/steamapps/compatdata"},
                  {"lib3", "@/lib0"}};
  // lib1 appears a second time with a trailing slash and still counts as named, which makes five.
  // Counting the two prefixes anew for each name would give 10 instead of 2, pushing lib4 past the
  // bound and out of the result.
  shared.Files = {{kSteam + "steamapps/libraryfolders.vdf",
                   LibraryFolders({"@/lib0", "@/lib1", "@/lib2", "@/lib3", "@/lib1/"}, bound - 9, "@/lib4")}};
  // The default library's prefix, missing libraries, lib2 and its prefix.
  const auto nearTheBound = [](std::size_t missing) {
    // With bound - 3 missing, the sum is 1 + (bound - 3) + 1 + 1 = bound, so lib2's prefix is just
    // reached. With one more missing, lib2 itself is the last entry allowed and its prefix is left
    // out.
    Tree tree;
    tree.Dirs = {"home/Documents", Proton(kSteam, "5") + "Saved Games", Proton("lib2/", "7") + "Saved Games"};
    tree.Files = {{kSteam + "steamapps/libraryfolders.vdf", LibraryFolders({}, missing, "@/lib2")}};
    return tree;
  };
  const struct {
    const char* Name;
    Tree Files;
    std::vector<std::string> Expected;
  } cases[] = {
      {"libraries sharing their prefixes",
       shared,
       {Proton("lib0/", "1") + "Saved Games", Proton("lib0/", "2") + "Saved Games",
        Proton("lib4/", "3") + "Saved Games", "home/Documents"}},
      {"the last entry within the bound",
       nearTheBound(bound - 3),
       {Proton(kSteam, "5") + "Saved Games", Proton("lib2/", "7") + "Saved Games", "home/Documents"}},
      {"one entry past the bound", nearTheBound(bound - 2), {Proton(kSteam, "5") + "Saved Games", "home/Documents"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TempDir dir;
    Build(c.Files, dir.Path());
    EXPECT_EQ(Relative(platform::SaveGameBasesFor(Environment(dir.Path())), dir.Path()), c.Expected);
  }
}

// An entry's value is either the path itself, in the old form, or a block with a "path" string, in
// the new one. The statistics entries beside them yield nothing, and neither does a "path" that is
// a block. In cut-off text a partial value is still taken as a path, here "/b", while a key
// without a value is dropped.
TEST(DefaultSavePath, ReadsLibrariesFromBothFormsOfLibraryFolders) {
  const struct {
    const char* Name;
    std::string Text;
    std::vector<std::string> Expected;
  } cases[] = {
      {"old form",
       "\"LibraryFolders\"\n{\n\t\"TimeNextStatsReport\"\t\"1690000000\"\n\t\"ContentStatsID\"\t\"-4\"\n"
       "\t\"1\"\t\t\"/mnt/games/SteamLibrary\"\n\t\"2\"\t\t\"/media/x/Steam\"\n}\n",
       {"/mnt/games/SteamLibrary", "/media/x/Steam"}},
      {"new form",
       "\"libraryfolders\"\n{\n\t\"contentstatsid\"\t\"-4\"\n\t\"0\"\n\t{\n\t\t\"path\"\t\t\"/home/a/.local/share/"
       "Steam\"\n"
       "\t\t\"label\"\t\t\"\"\n\t\t\"totalsize\"\t\t\"0\"\n\t\t\"apps\"\n\t\t{\n\t\t\t\"228980\"\t\t\"1\"\n\t\t}\n\t}\n"
       "\t\"1\"\n\t{\n\t\t\"path\"\t\t\"/mnt/games\"\n\t}\n}\n",
       {"/home/a/.local/share/Steam", "/mnt/games"}},
      {"escaped backslashes", R"("libraryfolders" { "1" { "path" "D:\\SteamLibrary" } })", {"D:\\SteamLibrary"}},
      {"entry without a path", R"("libraryfolders" { "1" { "label" "x" } "2" { "path" "/b" } })", {"/b"}},
      {"path that is a block", R"("libraryfolders" { "1" { "path" { } } })", {}},
      {"other top-level block", R"("config" { "1" "/a" })", {}},
      {"cut off in a value", R"("libraryfolders" { "1" "/a" "2" "/b)", {"/a", "/b"}},
      {"cut off in a key", R"("libraryfolders" { "1" "/a" "2)", {"/a"}},
      {"empty", "", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(platform::SteamLibraryPaths(c.Text), c.Expected);
  }
}

// An empty result means that no usable folder is named. Only a quoted, closed value that is
// absolute or starts with $HOME as a whole name is taken. "$HOME/" alone is the home itself and
// counts as switched off. Unlike the KeyValues reader, this one rejects an unterminated string
// instead of keeping its tail.
TEST(DefaultSavePath, ReadsTheDocumentsFolderOfUserDirs) {
  const struct {
    const char* Name;
    std::string Text;
    std::string Expected;
  } cases[] = {
      {"below home", "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n", "/h/Dokumente"},
      {"absolute", "XDG_DOCUMENTS_DIR=\"/data/docs/\"\n", "/data/docs"},
      {"spaces and comments", "# XDG_DOCUMENTS_DIR=\"$HOME/no\"\n  XDG_DOCUMENTS_DIR = \"$HOME/My Files\"  \n",
       "/h/My Files"},
      {"shell quoting", "XDG_DOCUMENTS_DIR=\"$HOME/a \\\"b\\\" \\$c\"\n", "/h/a \"b\" $c"},
      {"the last line wins", "XDG_DOCUMENTS_DIR=\"$HOME/one\"\nXDG_DOCUMENTS_DIR=\"$HOME/two\"\n", "/h/two"},
      {"switched off", "XDG_DOCUMENTS_DIR=\"$HOME/\"\n", ""},
      {"relative, not allowed", "XDG_DOCUMENTS_DIR=\"Documents\"\n", ""},
      {"unquoted", "XDG_DOCUMENTS_DIR=$HOME/Documents\n", ""},
      {"unterminated", "XDG_DOCUMENTS_DIR=\"$HOME/Doc", ""},
      {"a longer name", "XDG_DOCUMENTS_DIRS=\"$HOME/x\"\n", ""},
      {"$HOME as a prefix of a name", "XDG_DOCUMENTS_DIR=\"$HOMEWORK\"\n", ""},
      {"other folders only", "XDG_MUSIC_DIR=\"$HOME/Music\"\n", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // "/h" stands in for the home, so "$HOME/Dokumente" becomes "/h/Dokumente". A trailing slash
    // is removed, as in "/data/docs/", which gives "/data/docs".
    EXPECT_EQ(platform::XdgDocumentsDir(c.Text, "/h"), c.Expected);
  }
}

}  // namespace
