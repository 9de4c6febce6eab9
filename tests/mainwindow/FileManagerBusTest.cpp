// The file-manager request over D-Bus, against a test service on a private
// session bus that this test starts and stops.
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include "mainwindow/FileManager.h"

// Stands in for a file manager: records what it is asked to show.
class TFakeFileManager : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

 public:
  QStringList Shown;
  QStringList StartupIds;

 public slots:
  void ShowItems(const QStringList& uris, const QString& startupId) {
    Shown += uris;
    StartupIds << startupId;
  }
};

// Takes the URLs that the desktop's default handler would open.
class TUrlCatcher : public QObject {
  Q_OBJECT

 public:
  QList<QUrl> Opened;

 public slots:
  void Open(const QUrl& url) { Opened << url; }
};

class TFileManagerBusTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void cleanupTestCase();
  void showItemsGetsTheFileUri();
  void nameBytesReachTheUriUnchanged();
  void withoutFileManagerTheFolderOpens();

 private:
  QTemporaryDir dir_;
  QProcess bus_;
  QString address_;
};

void TFileManagerBusTest::initTestCase() {
  QVERIFY(dir_.isValid());
  const QString daemon = QStandardPaths::findExecutable("dbus-daemon");
  QVERIFY2(!daemon.isEmpty(), "dbus-daemon is needed (package dbus)");
  // No service directories: nothing on this bus can be started on demand,
  // so only the test's own file manager ever answers.
  const QString config = dir_.filePath("bus.conf");
  QFile file(config);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(QStringLiteral("<busconfig><type>session</type><listen>unix:tmpdir=%1</listen>"
                            "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                            "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>")
                 .arg(QDir::tempPath())
                 .toUtf8());
  file.close();
  bus_.start(daemon, {"--config-file=" + config, "--nofork", "--print-address=1"});
  QVERIFY(bus_.waitForStarted());
  while (!bus_.canReadLine()) QVERIFY2(bus_.waitForReadyRead(10000), "the bus did not give its address");
  address_ = QString::fromUtf8(bus_.readLine()).trimmed();
  QVERIFY(!address_.isEmpty());
  // The opener talks to "the" session bus: make that ours before anything
  // connects to it.
  qputenv("DBUS_SESSION_BUS_ADDRESS", address_.toUtf8());
  QVERIFY(QDBusConnection::sessionBus().isConnected());
}

void TFileManagerBusTest::cleanupTestCase() {
  QDBusConnection::disconnectFromBus("filemanager");
  bus_.terminate();
  bus_.waitForFinished(5000);
}

void TFileManagerBusTest::showItemsGetsTheFileUri() {
  QDBusConnection service = QDBusConnection::connectToBus(address_, "filemanager");
  QVERIFY(service.isConnected());
  TFakeFileManager fake;
  QVERIFY(service.registerObject("/org/freedesktop/FileManager1", &fake, QDBusConnection::ExportAllSlots));
  QVERIFY(service.registerService("org.freedesktop.FileManager1"));
  // Proves that the opener's bus is the private one.
  QVERIFY(QDBusConnection::sessionBus().interface()->isServiceRegistered("org.freedesktop.FileManager1"));

  const QString folder = dir_.filePath("Saved Games");
  const std::string name = "Slot 03, \"harbour\" Сохранение #1.save";
  ShowInFileManager(folder, name);
  QTRY_COMPARE(fake.Shown.size(), 1);
  const QString uri = fake.Shown.first();
  QVERIFY2(uri.startsWith("file:///"), qPrintable(uri));
  // A proper URI: nothing that a URI may not hold as it is.
  for (const QChar c : uri) QVERIFY2(c.unicode() > 0x20 && c.unicode() < 0x7F && c != '"', qPrintable(uri));
  QCOMPARE(QUrl(uri, QUrl::StrictMode).toLocalFile(), folder + "/" + QString::fromStdString(name));
  QCOMPARE(fake.StartupIds, QStringList{QString()});

  // A relative folder is taken from the current directory.
  ShowInFileManager("Saved Games", "a.save");
  QTRY_COMPARE(fake.Shown.size(), 2);
  QCOMPARE(QUrl(fake.Shown.last()).toLocalFile(), QDir::current().filePath("Saved Games/a.save"));

  QVERIFY(service.unregisterService("org.freedesktop.FileManager1"));
  service.unregisterObject("/org/freedesktop/FileManager1");
}

void TFileManagerBusTest::nameBytesReachTheUriUnchanged() {
  QDBusConnection service = QDBusConnection::connectToBus(address_, "filemanager");
  TFakeFileManager fake;
  QVERIFY(service.registerObject("/org/freedesktop/FileManager1", &fake, QDBusConnection::ExportAllSlots));
  QVERIFY(service.registerService("org.freedesktop.FileManager1"));

  // Not UTF-8: the URI must carry the byte itself, not a replacement letter.
  ShowInFileManager("/saves", "caf\xE9%.save");
  QTRY_COMPARE(fake.Shown.size(), 1);
  QCOMPARE(fake.Shown.first(), QStringLiteral("file:///saves/caf%E9%25.save"));

  QVERIFY(service.unregisterService("org.freedesktop.FileManager1"));
  service.unregisterObject("/org/freedesktop/FileManager1");
}

void TFileManagerBusTest::withoutFileManagerTheFolderOpens() {
  QVERIFY(!QDBusConnection::sessionBus().interface()->isServiceRegistered("org.freedesktop.FileManager1"));
  TUrlCatcher catcher;
  QDesktopServices::setUrlHandler("file", &catcher, "Open");
  const QString folder = dir_.filePath("Saved Games");
  ShowInFileManager(folder, "a.save");
  QTRY_COMPARE(catcher.Opened.size(), 1);
  QCOMPARE(catcher.Opened.first().toLocalFile(), folder + "/");
  QDesktopServices::unsetUrlHandler("file");
}

QTEST_MAIN(TFileManagerBusTest)
#include "FileManagerBusTest.moc"
