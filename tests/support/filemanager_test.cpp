// Showing a file in the file manager, over a private session bus of this
// test: the freedesktop call carries the file's exact URL, and without a file
// manager the folder opens with the desktop's default handler.
#include "support/shellhelpers.h"
#include "tests/common/opened_urls.h"
#include "tests/common/scoped.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Stands in for a file manager on the bus.
class FakeFileManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
    QStringList shown;

public slots:
    void ShowItems(const QStringList& uris, const QString& startupId)
    {
        Q_UNUSED(startupId);
        shown += uris;
    }
};

// A session bus daemon of this test program, which every session-bus
// connection of the program uses.
class PrivateSessionBus : public ::testing::Environment {
public:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
            return;
        daemon.start(QStringLiteral("dbus-daemon"),
                     {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        if (!daemon.waitForReadyRead(5000))
            return;
        address = QString::fromLatin1(daemon.readLine().trimmed());
        qputenv("DBUS_SESSION_BUS_ADDRESS", address.toLatin1());
    }

    void TearDown() override
    {
        daemon.kill();
        daemon.waitForFinished();
    }

    static inline QString address;

private:
    QProcess daemon;
};

class FileManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (PrivateSessionBus::address.isEmpty())
            GTEST_SKIP() << "no dbus-daemon to run a private session bus";
        ASSERT_TRUE(QDBusConnection::sessionBus().isConnected());
    }

    // Puts a file manager on the bus, on a connection of its own.
    void StartFileManager()
    {
        QDBusConnection connection = QDBusConnection::connectToBus(PrivateSessionBus::address, QStringLiteral("fm"));
        ASSERT_TRUE(connection.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &fileManager,
                                              QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(connection.registerService(QStringLiteral("org.freedesktop.FileManager1")));
    }

    void TearDown() override { QDBusConnection::disconnectFromBus(QStringLiteral("fm")); }

    FakeFileManager fileManager;
    OpenedUrls opened;
};

TEST_F(FileManagerTest, TheFileManagerIsAskedToShowTheExactFile)
{
    StartFileManager();
    const char* const paths[] = {
        "/data/a b/it's \"here\"; $(rm -rf x) & y.txt",
        "/data/caf\xe9.jpg",
    };
    for (const char* path : paths)
        ShowInFileManager(path);
    ASSERT_TRUE(QTest::qWaitFor([&] { return fileManager.shown.size() == 2; }, 5000));
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(QByteArray::fromPercentEncoding(fileManager.shown[i].toLatin1().mid(7)), QByteArray(paths[i]));
    EXPECT_TRUE(fileManager.shown[0].startsWith(QStringLiteral("file:///data/")));
    QTest::qWait(100);
    EXPECT_TRUE(opened.urls.empty()) << "the folder is not opened as well";
}

TEST_F(FileManagerTest, WithoutAFileManagerTheFolderOpens)
{
    ShowInFileManager("/data/a b/c$d.txt");
    ASSERT_TRUE(QTest::qWaitFor([&] { return opened.urls.size() == 1; }, 5000));
    EXPECT_EQ(QByteArray::fromPercentEncoding(opened.urls[0].toEncoded().mid(7)), QByteArray("/data/a b"));
    ShowInFileManager("/top.txt");
    ASSERT_TRUE(QTest::qWaitFor([&] { return opened.urls.size() == 2; }, 5000));
    EXPECT_EQ(opened.urls[1], QUrl::fromLocalFile(QStringLiteral("/")));
}

const auto* const bus = ::testing::AddGlobalTestEnvironment(new PrivateSessionBus);

}  // namespace

#include "filemanager_test.moc"
