// The folder the window lists and its folder line: the start-up folder, a
// save named at start-up, root and relative folders, long paths shortened to
// fit.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFileInfo>
#include <filesystem>
#include <string>
#include <system_error>

#include "WindowFixture.h"
#include "mainwindow/SaveTreeView.h"

using namespace windowtest;

class TFolderLineTest : public QObject {
  Q_OBJECT

 private slots:
  void folderLineForRootFolder();
  void folderLineForLongPath();
  void startUpFolder_data();
  void startUpFolder();
  void startedWithASaveSelectsAndPreviewsIt_data();
  void startedWithASaveSelectsAndPreviewsIt();
  void relativeFolderStaysRelative();
  void folderWhoseNameIsNotUnicode();
  void currentDirectoryTooLongToNameIsDot();
  void folderTooLongForOnePathIsListed();
};

void TFolderLineTest::folderLineForRootFolder() {
  Window root(Args("/"));
  root.Load();
  QCOMPARE(root.label->text(), QStringLiteral("/"));
  QCOMPARE(root.label->toolTip(), QStringLiteral("/"));

  QTemporaryDir dir;
  Window trailing(Args(dir.path() + "/"));
  trailing.Show();
  trailing.Load();
  QCOMPARE(trailing.label->text(), dir.path());
}

void TFolderLineTest::folderLineForLongPath() {
  QTemporaryDir dir;
  QString path = dir.path();
  for (int i = 0; i < 6; ++i) path += QStringLiteral("/a rather long folder name, number %1").arg(i);
  path += QStringLiteral("/Saves & Co");
  QVERIFY(QDir().mkpath(path));

  Window w(Args(path));
  w.form.resize(744, 409);
  w.Show();
  w.Load();
  const QString shown = w.label->text();
  QVERIFY2(shown != path, qPrintable(shown));
  QVERIFY2(shown.endsWith(QStringLiteral("…/Saves & Co")), qPrintable(shown));
  QVERIFY(path.startsWith(shown.left(shown.indexOf(QChar(0x2026)))));
  QVERIFY(w.label->fontMetrics().horizontalAdvance(shown) <= w.label->contentsRect().width());
  QCOMPARE(w.label->toolTip(), path);

  // Wider, the label shows more; wide enough, all of it.
  w.form.resize(1400, 409);
  QTRY_VERIFY(w.label->text().size() > shown.size());
  w.form.resize(6000, 409);
  QTRY_COMPARE(w.label->text(), path);
}

void TFolderLineTest::startUpFolder_data() {
  QTest::addColumn<QString>("argument");      // relative to the test folder; "-" for none
  QTest::addColumn<bool>("gameSavesInHome");  // a Proton prefix with saves
  // "argument", "argument's folder", "default" or "current"
  QTest::addColumn<QString>("listed");
  QTest::newRow("existing folder") << "given" << false << "argument";
  QTest::newRow("file") << "given/a.save" << false << "argument's folder";
  QTest::newRow("file by a link") << "links/link.save" << false << "argument's folder";
  QTest::newRow("file not named .save") << "given/notes.txt" << false << "argument's folder";
  QTest::newRow("device") << "/dev/null" << false << "current";
  QTest::newRow("link to nothing") << "dangling.save" << false << "current";
  QTest::newRow("missing path") << "nowhere" << false << "current";
  QTest::newRow("empty argument") << "" << false << "current";
  QTest::newRow("no argument") << "-" << false << "current";
  QTest::newRow("no argument, saves in a Proton prefix") << "-" << true << "default";
  QTest::newRow("missing path, saves in a Proton prefix") << "nowhere" << true << "default";
  QTest::newRow("file before the Proton prefix") << "given/a.save" << true << "argument's folder";
  QTest::newRow("device, saves in a Proton prefix") << "/dev/null" << true << "default";
  QTest::newRow("existing folder before the Proton prefix") << "given" << true << "argument";
}

void TFolderLineTest::startUpFolder() {
  QFETCH(QString, argument);
  QFETCH(bool, gameSavesInHome);
  QFETCH(QString, listed);
  if (gameSavesInHome && !SaveFoldersFollowHome()) QSKIP("The save folders are found through the shell here");
  if (argument.startsWith('/') && !QFileInfo::exists(argument)) QSKIP("No such device here");
  QTemporaryDir dir;
  QVERIFY(QDir(dir.path()).mkpath("given"));
  QVERIFY(QDir(dir.path()).mkpath("current"));
  QVERIFY(QDir(dir.path()).mkpath("home"));
  WriteSave(dir.path() + "/given", "a.save", SaveWithScreenshot(1, 2, 2));
  WriteSave(dir.path() + "/current", "c.save", SaveWithScreenshot(2, 2, 2));
  savewriter::WriteFile(PathOf(dir.path()) / "given" / "notes.txt", {1, 2, 3});
  // A link to a save in another folder: the folder listed is the link's
  // own, as the file manager showed it.
  QVERIFY(QDir(dir.path()).mkpath("links"));
  fs::create_symlink(PathOf(dir.path()) / "given" / "a.save", PathOf(dir.path()) / "links" / "link.save");
  fs::create_symlink(PathOf(dir.path()) / "gone.save", PathOf(dir.path()) / "dangling.save");
  const QString home = dir.path() + "/home";
  const QString gameSaves = home + kProtonSaves;
  if (gameSavesInHome) {
    QVERIFY(QDir().mkpath(gameSaves));
    WriteSave(gameSaves, "p.save", SaveWithScreenshot(3, 2, 2));
  }
  // A home of the test's own, so that saves of the user's own games never
  // count, and none of the variables that point elsewhere.
  const ScopedEnvironment environment{
      {"HOME", QFile::encodeName(home).toStdString()}, {"WINEPREFIX", std::nullopt}, {"XDG_CONFIG_HOME", std::nullopt}};
  CurrentDirectory restore;
  QVERIFY(QDir::setCurrent(dir.path() + "/current"));

  QStringList arguments{"pellomar"};
  const QString given = argument.isEmpty() || argument.startsWith('/') ? argument : dir.path() + "/" + argument;
  if (argument != "-") arguments << given;
  Window w(arguments);
  w.Load();
  const QString expected = listed == "argument"            ? given
                           : listed == "argument's folder" ? QFileInfo(given).path()
                           : listed == "default"           ? gameSaves
                                                           : QDir::currentPath();
  const QString file = listed == "default"              ? "p.save"
                       : listed == "current"            ? "c.save"
                       : argument.endsWith("link.save") ? "link.save"
                                                        : "a.save";
  QCOMPARE(w.form.Path(), QDir::toNativeSeparators(expected));
  QCOMPARE(w.label->toolTip(), QDir::toNativeSeparators(expected));
  QCOMPARE(w.Rows(), 1);
  QCOMPARE(w.Text(0, 0), file);
  QCOMPARE(w.SelectedRow(), 0);
}

void TFolderLineTest::startedWithASaveSelectsAndPreviewsIt_data() {
  QTest::addColumn<QString>("argument");  // "@" stands for the test folder
  QTest::addColumn<QString>("folder");    // listed and shown, "@" as above
  QTest::addColumn<QString>("selected");
  QTest::addColumn<int>("screenshot");  // the index of SaveWithScreenshot, 0 for no screenshot
  QTest::newRow("absolute, last in the list") << "@/c.save"
                                              << "@"
                                              << "c.save" << 3;
  QTest::newRow("absolute, in the middle") << "@/B.save"
                                           << "@"
                                           << "B.save" << 2;
  QTest::newRow("bare name, from the current directory") << "c.save"
                                                         << "."
                                                         << "c.save" << 3;
  QTest::newRow("relative") << "./B.save"
                            << "."
                            << "B.save" << 2;
  QTest::newRow("a save that does not read") << "@/broken.save"
                                             << "@"
                                             << "broken.save" << 0;
}

void TFolderLineTest::startedWithASaveSelectsAndPreviewsIt() {
  QFETCH(QString, argument);
  QFETCH(QString, folder);
  QFETCH(QString, selected);
  QFETCH(int, screenshot);
  QTemporaryDir dir;
  WriteThreeSaves(dir.path());
  savewriter::WriteFile(PathOf(dir.path()) / "broken.save", {1, 2, 3});
  CurrentDirectory restore;
  QVERIFY(QDir::setCurrent(dir.path()));
  argument.replace('@', dir.path());
  folder.replace('@', dir.path());

  Window w(Args(argument));
  // A sign of the preview shown before the load, which a save without a
  // screenshot must take away.
  w.image->SetImage(ExpectedPicture(9, 1, 1));
  w.Load();
  QCOMPARE(w.form.Path(), QDir::toNativeSeparators(folder));
  QCOMPARE(w.Files(), QStringList({"a.save", "B.save", "broken.save", "c.save"}));
  QCOMPARE(w.SelectedRow(), w.RowOf(selected));
  if (screenshot == 0)
    QVERIFY(w.image->Image().isNull());
  else
    QCOMPARE(w.image->Image(), ExpectedPicture(std::uint32_t(screenshot), screenshot + 1, 2));

  // The save named at start-up counts for the first load alone: a reload
  // selects the first row, as every load does.
  w.Reload();
  QCOMPARE(w.SelectedRow(), 0);
  QCOMPARE(w.image->Image(), ExpectedPicture(1, 2, 2));
}

void TFolderLineTest::relativeFolderStaysRelative() {
  QTemporaryDir dir;
  QVERIFY(QDir(dir.path()).mkpath("sub/saves"));
  WriteSave(dir.path() + "/sub/saves", "r.save", SaveWithScreenshot(1, 2, 2));
  CurrentDirectory restore;
  QVERIFY(QDir::setCurrent(dir.path()));

  Window w(Args("sub/saves"));
  QString askedFolder;
  w.form.SetFileManagerOpener(
      [&askedFolder](const QString& folder, const platform::TNativeString&) { askedFolder = folder; });
  w.Load();
  QCOMPARE(w.label->text(), QStringLiteral("sub/saves"));
  QCOMPARE(w.Rows(), 1);
  w.form.lstMainDblClick();
  QCOMPARE(askedFolder, QStringLiteral("sub/saves"));
}

void TFolderLineTest::folderWhoseNameIsNotUnicode() {
  // A name no display text can spell: a lone Latin-1 byte where the system
  // names are bytes, a lone surrogate where they are UTF-16. The window lists
  // that folder, not the current directory, and shows its display form.
  using TUnit = platform::TNativeString::value_type;
  platform::TNativeString name = platform::NativeFromDisplay(u"bad");
  name += TUnit(sizeof(TUnit) == 1 ? 0xE9 : 0xDC00);
  name += platform::NativeFromDisplay(u"dir");
  QTemporaryDir dir;
  const fs::path folder = PathOf(dir.path()) / name;
  QVERIFY(fs::create_directory(folder));
  savewriter::WriteFile(folder / "n.save", savewriter::BuildSave(SaveWithScreenshot(1, 2, 2)));
  WriteSave(dir.path(), "c.save", SaveWithScreenshot(2, 2, 2));
  CurrentDirectory restore;
  QVERIFY(QDir::setCurrent(dir.path()));

  Window w(std::vector<platform::TNativeString>{platform::NativeFromDisplay(u"pellomar"), folder.native()});
  w.Load();
  QCOMPARE(w.Rows(), 1);
  QCOMPARE(w.Text(0, 0), QStringLiteral("n.save"));
  const QString shown = QString::fromStdU16String(platform::DisplayName(folder.native()));
  QVERIFY(shown.contains(QChar(0xFFFD)));
  QCOMPARE(w.form.Path(), shown);
  QCOMPARE(w.label->toolTip(), shown);
}

// A folder below a temporary one whose path passes the 4,095 bytes a path
// handed to the system may hold, made one folder at a time, with the save
// deep.save in it; and an empty home beside it, so that no game folder is
// found.
class TDeepFolder {
 public:
  TDeepFolder() {
    QDir(dir_.path()).mkpath("home");
    path_ = QFile::encodeName(dir_.path()).toStdString();
    fd_ = open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    while (fd_ >= 0 && path_.size() <= 4300) {
      const std::string name(200, 'd');
      const int next =
          mkdirat(fd_, name.c_str(), 0755) == 0 ? openat(fd_, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
      close(fd_);
      fd_ = next;
      path_ += "/" + name;
    }
    const savewriter::Bytes save = savewriter::BuildSave(SaveWithScreenshot(1, 2, 2));
    const int file = fd_ < 0 ? -1 : openat(fd_, "deep.save", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    written_ = file >= 0 && write(file, save.data(), save.size()) == ssize_t(save.size());
    if (file >= 0) close(file);
  }
  ~TDeepFolder() {
    if (fd_ >= 0) close(fd_);
    // QTemporaryDir cannot remove a tree this deep.
    std::error_code ignored;
    std::filesystem::remove_all(QFile::encodeName(dir_.path()).toStdString(), ignored);
  }
  TDeepFolder(const TDeepFolder&) = delete;
  TDeepFolder& operator=(const TDeepFolder&) = delete;

  bool Written() const { return written_; }
  const std::string& Path() const { return path_; }
  int Descriptor() const { return fd_; }
  std::string Home() const { return QFile::encodeName(dir_.path() + "/home").toStdString(); }
  bool RemoveSave() const { return unlinkat(fd_, "deep.save", 0) == 0; }

 private:
  QTemporaryDir dir_;
  std::string path_;
  int fd_ = -1;
  bool written_ = false;
};

void TFolderLineTest::currentDirectoryTooLongToNameIsDot() {
  const TDeepFolder deep;
  QVERIFY(deep.Written());
  const ScopedEnvironment environment{
      {"HOME", deep.Home()}, {"WINEPREFIX", std::nullopt}, {"XDG_CONFIG_HOME", std::nullopt}};
  CurrentDirectory restore;
  QCOMPARE(fchdir(deep.Descriptor()), 0);
  Window w({QStringLiteral("pellomar")});
  w.Load();
  QCOMPARE(w.form.Path(), QStringLiteral("."));
  QCOMPARE(w.Rows(), 1);
  QCOMPARE(w.Text(0, 0), QStringLiteral("deep.save"));
}

void TFolderLineTest::folderTooLongForOnePathIsListed() {
  const TDeepFolder deep;
  QVERIFY(deep.Written());
  const ScopedEnvironment environment{
      {"HOME", deep.Home()}, {"WINEPREFIX", std::nullopt}, {"XDG_CONFIG_HOME", std::nullopt}};
  Window w({QStringLiteral("pellomar"), QFile::decodeName(QByteArray::fromStdString(deep.Path()))});
  auto* view = qobject_cast<TSaveTreeView*>(w.list);
  QVERIFY(view);
  w.Load();
  QCOMPARE(w.form.Path(), QFile::decodeName(QByteArray::fromStdString(deep.Path())));
  QCOMPARE(w.Rows(), 1);
  QCOMPARE(w.Text(0, 0), QStringLiteral("deep.save"));

  // Emptied, it says it holds no saves rather than that it cannot be read.
  QVERIFY(deep.RemoveSave());
  w.Reload();
  QCOMPARE(w.Rows(), 0);
  QCOMPARE(view->EmptyText(), QStringLiteral("There are no saves in this folder."));
}

QTEST_MAIN(TFolderLineTest)
#include "FolderLineTest.moc"
