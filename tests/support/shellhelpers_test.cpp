#include "support/shellhelpers.h"
#include "support/dialogboxes.h"
#include "tests/common/box_responder.h"
#include "tests/common/file_tree.h"
#include "tests/common/opened_urls.h"
#include "tests/common/scoped.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

TEST(BrowseForFolder, PassesTheFlagsAndReturnsTheChosenFolder)
{
    BoxResponder responder;
    const HWND owner = reinterpret_cast<HWND>(&responder);
    responder.ChooseFolder(std::string("/data/photos \xff"));
    responder.ChooseFolder(std::string("/home"));
    AStr path("old");

    // The Locations page's call: no new folder, so 0x1041 reaches the shell as 0x1241.
    EXPECT_TRUE(BrowseForFolder(owner, "Select drive", false, 0x1041, path));
    EXPECT_STREQ(path.Data(), "/data/photos \xff");
    EXPECT_TRUE(BrowseForFolder(nullptr, "Pick", true, BIF_RETURNONLYFSDIRS, path));
    EXPECT_STREQ(path.Data(), "/home");

    const std::vector<RecordedBrowser> browsers = responder.Browsers();
    ASSERT_EQ(browsers.size(), 2u);
    EXPECT_EQ(browsers[0].owner, owner);
    EXPECT_EQ(browsers[0].title, "Select drive");
    EXPECT_EQ(browsers[0].flags, 0x1241u);
    EXPECT_EQ(browsers[1].flags, 0x1u);
}

TEST(BrowseForFolder, CancelOrAChoiceWithoutPathIsFalse)
{
    BoxResponder responder;
    responder.ChooseFolder(std::nullopt);
    responder.ChooseFolder(std::string());
    AStr path("old");
    EXPECT_FALSE(BrowseForFolder(nullptr, "Select drive", false, 0x1041, path));
    EXPECT_STREQ(path.Data(), "");
    EXPECT_FALSE(BrowseForFolder(nullptr, "Select drive", false, 0x1041, path));
    EXPECT_FALSE(BrowseForFolder(nullptr, "Select drive", false, 0x1041, path));  // nothing queued: cancel
}

int IsExistingFileAsUnprivileged(const std::string& path)
{
    return IsExistingFile(path.c_str()) ? 1 : 0;
}

TEST(IsExistingFile, OnlyAReadableNonFolderCounts)
{
    FileTree tree;
    const std::string file = tree.Write("a.txt", "abc");
    EXPECT_TRUE(IsExistingFile(file.c_str()));
    const std::string bytes = tree.Path("b\xff.bin");  // not valid UTF-8
    std::ofstream(bytes).put('x');
    EXPECT_TRUE(IsExistingFile(bytes.c_str()));
    EXPECT_FALSE(IsExistingFile(tree.MakeFolder("folder").c_str()));
    EXPECT_FALSE(IsExistingFile(tree.Path("missing.txt").c_str()));

    ASSERT_EQ(::chmod(tree.Path().c_str(), 0755), 0);
    const std::string hidden = tree.Write("closed/file", "x");
    ASSERT_EQ(::chmod(tree.Path("closed").c_str(), 0700), 0);
    EXPECT_EQ(RunUnprivileged(IsExistingFileAsUnprivileged, hidden), 0);
}

TEST(FileIconAndTypeName, DescribeAnExistingFileAndNothingElse)
{
    FileTree tree;
    const std::string text = tree.Write("notes.txt", "plain words\n");
    const std::string gone = tree.Path("gone.txt");

    const QIcon large = FileIcon(text.c_str(), false);
    const QIcon small = FileIcon(text.c_str(), true);
    ASSERT_FALSE(large.isNull());
    ASSERT_FALSE(small.isNull());
    EXPECT_EQ(large.availableSizes().value(0), QSize(32, 32));
    EXPECT_EQ(small.availableSizes().value(0), QSize(16, 16));
    EXPECT_STREQ(FileTypeName(text.c_str()).Data(), "plain text document");

    EXPECT_TRUE(FileIcon(gone.c_str(), false).isNull());
    EXPECT_STREQ(FileTypeName(gone.c_str()).Data(), "");
}

TEST(FileIconAndTypeName, NeverReadTheFile)
{
    // Contents that would tell a type without the name: a script, a PNG.
    FileTree tree;
    const std::pair<const char*, std::string> files[] = {
        {"script", "#!/bin/sh\necho hello\n"},
        {"picture", std::string("\x89PNG\r\n\x1a\n", 8) + std::string(64, '\0')},
    };
    for (const auto& [name, content] : files) {
        const std::string path = tree.Write(name, content);
        const timespec old[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), old, 0), 0);
        FileIcon(path.c_str(), false);
        FileTypeName(path.c_str());
        struct stat st;
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_atim.tv_sec, 1'000'000'000) << name << " was read";
    }
}

TEST(OpenWithShell, HandsTheExactBytesToTheOpener)
{
    OpenedUrls opened;
    const char* const paths[] = {
        "/tmp/a b/r\xe9sum\xe9.txt",
        "/tmp/plain.txt",
        "/tmp/it's \"quoted\"; $(touch x) `y` & z.txt",
    };
    for (const char* path : paths)
        OpenWithShell(path);
    ASSERT_EQ(opened.urls.size(), 3u);
    for (std::size_t i = 0; i < opened.urls.size(); ++i) {
        EXPECT_EQ(opened.urls[i].scheme(), QStringLiteral("file"));
        EXPECT_EQ(QByteArray::fromPercentEncoding(opened.urls[i].toEncoded().mid(7)), QByteArray(paths[i]));
    }
    EXPECT_EQ(opened.urls[1], QUrl::fromLocalFile(QStringLiteral("/tmp/plain.txt")));
}

TEST(NameOnlyIconProvider, TellsWhatAnEntryIsWithoutOpeningIt)
{
    // Contents that would tell another type than the name does.
    FileTree tree;
    const std::string text = tree.Write("notes.txt", std::string("\x89PNG\r\n\x1a\n", 8) + std::string(64, '\0'));
    const std::string script = tree.Write("script", "#!/bin/sh\necho hello\n");
    const std::string fifo = tree.Path("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const std::string folder = tree.MakeFolder("folder");
    for (const std::string& file : {text, script}) {
        const timespec old[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), old, 0), 0);
    }

    const NameOnlyIconProvider provider;
    const struct {
        const std::string& path;
        const char* type;
    } entries[] = {
        {text, "plain text document"},
        {script, "unknown"},
        {fifo, "Unknown"},
        {folder, "Folder"},
    };
    for (const auto& [path, type] : entries) {
        const QFileInfo info(QString::fromStdString(path));
        EXPECT_EQ(provider.type(info).toStdString(), type) << path;
        EXPECT_FALSE(provider.icon(info).isNull()) << path;
    }
    for (const std::string& file : {text, script}) {
        struct stat st;
        ASSERT_EQ(::stat(file.c_str(), &st), 0);
        EXPECT_EQ(st.st_atim.tv_sec, 1'000'000'000) << file << " was read";
    }
}

// Runs look every few milliseconds on a thread of its own while it lives.
class Watch {
public:
    explicit Watch(std::function<void()> look)
        : thread([this, look = std::move(look)] {
              while (!stop) {
                  look();
                  std::this_thread::sleep_for(std::chrono::milliseconds(2));
              }
          })
    {
    }
    ~Watch()
    {
        stop = true;
        thread.join();
    }
    Watch(const Watch&) = delete;
    Watch& operator=(const Watch&) = delete;

private:
    std::atomic<bool> stop{false};
    std::thread thread;
};

// Ignores a signal while it lives.
class ScopedIgnoredSignal {
public:
    explicit ScopedIgnoredSignal(int signal) : signal(signal), saved(std::signal(signal, SIG_IGN)) {}
    ~ScopedIgnoredSignal() { std::signal(signal, saved); }
    ScopedIgnoredSignal(const ScopedIgnoredSignal&) = delete;
    ScopedIgnoredSignal& operator=(const ScopedIgnoredSignal&) = delete;

private:
    int signal;
    void (*saved)(int);
};

// Notices whoever opens a FIFO to read it. A writer's open succeeds only
// while a reader holds the FIFO open or waits in its own open, which the
// writer then lets through.
class FifoReaderWatch {
public:
    explicit FifoReaderWatch(std::string path) : path(std::move(path)) {}
    bool Opened() const { return opened; }

private:
    std::string path;
    std::atomic<bool> opened{false};
    Watch watch{[this] {
        const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
            opened = true;
            ::close(fd);
        }
    }};
};

// A write lease on a file: any open of it, from any thread, waits until the
// holder lets go (for the system's lease-break time at most), as an open on
// a network share that does not answer does. This holder lets go at once
// and remembers that it had to.
class LeaseWatch {
public:
    explicit LeaseWatch(const std::string& path)
        : fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC)), held(fd >= 0 && ::fcntl(fd, F_SETLEASE, F_WRLCK) == 0)
    {
    }
    ~LeaseWatch()
    {
        watch.reset();
        if (fd >= 0)
            ::close(fd);
    }
    LeaseWatch(const LeaseWatch&) = delete;
    LeaseWatch& operator=(const LeaseWatch&) = delete;

    bool Held() const { return held; }
    bool Opened() const { return opened; }

private:
    // The holder hears of every open by this signal, whose default would
    // end the program.
    ScopedIgnoredSignal notice{SIGIO};
    int fd;
    bool held;
    std::atomic<bool> opened{false};
    std::optional<Watch> watch{std::in_place, [this] {
        if (held && ::fcntl(fd, F_GETLEASE) != F_WRLCK) {
            opened = true;
            ::fcntl(fd, F_SETLEASE, F_UNLCK);
        }
    }};
};

// What a person sees of the dialog right after it came up: the settings stay
// in the test's folder, and so does the folder it starts in.
class FileDialogTest : public ::testing::Test {
protected:
    FileTree home;
    ScopedEnv homeFolder{"HOME", home.Path()};
    ScopedEnv config{"XDG_CONFIG_HOME", home.Path(".config")};

    // Runs look while the dialog is up, then closes it.
    static void WhileUp(QFileDialog& dialog, const std::function<void()>& look)
    {
        QTimer::singleShot(0, &dialog, [&] {
            dialog.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
            look();
            dialog.reject();
        });
        dialog.exec();
    }

    // The texts of the context menu of the dialog's file list.
    static QStringList ContextMenu(QFileDialog& dialog)
    {
        QAbstractItemView* view = nullptr;
        for (QAbstractItemView* candidate : dialog.findChildren<QAbstractItemView*>())
            if (candidate->isVisible() && candidate->contextMenuPolicy() == Qt::CustomContextMenu)
                view = candidate;
        if (view == nullptr)
            return {QStringLiteral("no file list")};
        QStringList texts;
        QTimer::singleShot(0, &dialog, [&] {
            QWidget* menu = QApplication::activePopupWidget();
            if (menu == nullptr)
                return;
            for (const QAction* action : menu->actions())
                if (action->isVisible() && !action->isSeparator())
                    texts.append(action->text().remove(QLatin1Char('&')));
            menu->close();
        });
        emit view->customContextMenuRequested(QPoint(1, 1));
        return texts;
    }

    // Buttons that make a folder, and their menu entry.
    static bool OffersNewFolder(QFileDialog& dialog)
    {
        for (const QAbstractButton* button : dialog.findChildren<QAbstractButton*>())
            if (button->isVisible()
                && (button->text().contains(QStringLiteral("New Folder"), Qt::CaseInsensitive)
                    || button->toolTip().contains(QStringLiteral("New Folder"), Qt::CaseInsensitive)))
                return true;
        return ContextMenu(dialog).contains(QStringLiteral("New Folder"), Qt::CaseInsensitive);
    }
};

// The Locations page's browser offers no way to make a folder; a browser
// asked to allow it still does.
TEST_F(FileDialogTest, TheFolderBrowserOffersANewFolderOnlyWhenAllowed)
{
    const struct {
        UINT flags;
        bool offered;
    } cases[] = {
        {0x1041 | BIF_NONEWFOLDERBUTTON, false},
        {0x1041, true},
    };
    for (const auto& [flags, offered] : cases) {
        SCOPED_TRACE(testing::Message() << "flags 0x" << std::hex << flags);
        const std::unique_ptr<QFileDialog> dialog = MakeFolderDialog(nullptr, "Select drive", flags);
        EXPECT_EQ(dialog->windowTitle().toStdString(), "Select drive");
        bool shown = false;
        WhileUp(*dialog, [&] {
            shown = dialog->isVisible();
            // Moving to another folder does not bring the button back.
            dialog->setDirectory(QString::fromStdString(home.MakeFolder("elsewhere")));
            EXPECT_EQ(OffersNewFolder(*dialog), offered);
        });
        EXPECT_TRUE(shown);
    }
}

// A folder holding a FIFO and a file whose opening stalls, as on a network
// share that does not answer: typed into either dialog, it is listed without
// opening either, and the dialog goes on answering. An open of either would
// block the user-interface thread until the watch below lets it through.
TEST_F(FileDialogTest, AFolderOfFifosAndStalledFilesNeverHoldsADialog)
{
    const struct {
        const char* name;
        std::function<std::unique_ptr<QFileDialog>()> make;
    } dialogs[] = {
        {"save dialog", [] { return MakeSaveFileDialog(SaveDialogRequest{nullptr, "*.CSV|*.csv", "", true}); }},
        {"folder browser", [] { return MakeFolderDialog(nullptr, "Select drive", 0x1241); }},
    };
    for (const auto& [name, make] : dialogs) {
        SCOPED_TRACE(name);
        FileTree tree;
        const std::string fifo = tree.Path("fifo");
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
        tree.MakeFolder("sub");
        tree.Write("notes.txt", "plain words\n");
        // No extension: only its contents could tell its type.
        const std::string stalled = tree.Write("stalled", "#!/bin/sh\necho hello\n");

        const FifoReaderWatch fifoReaders(fifo);
        const LeaseWatch lease(stalled);
        ASSERT_TRUE(lease.Held()) << "no write lease on " << stalled;

        const std::unique_ptr<QFileDialog> dialog = make();
        auto* model = dialog->findChild<QFileSystemModel*>();
        ASSERT_NE(model, nullptr);
        const QString folder = QString::fromStdString(tree.Path());
        bool listed = false;
        QObject::connect(model, &QFileSystemModel::directoryLoaded, dialog.get(),
                         [&](const QString& path) { listed = listed || path == folder; });
        bool answered = false;
        WhileUp(*dialog, [&] {
            QWidget* nameField = QApplication::focusWidget();
            ASSERT_NE(nameField, nullptr);
            QTest::keyClicks(nameField, folder + QLatin1Char('/'));
            EXPECT_TRUE(QTest::qWaitFor([&] { return listed; }, 10000));
            // Whatever the listing set off has run by the time a call queued
            // now comes through.
            QTimer::singleShot(0, dialog.get(), [&] { answered = true; });
            EXPECT_TRUE(QTest::qWaitFor([&] { return answered; }, 10000));
            EXPECT_TRUE(model->index(folder + QStringLiteral("/sub")).isValid());
        });
        EXPECT_TRUE(answered);
        EXPECT_FALSE(fifoReaders.Opened());
        EXPECT_FALSE(lease.Opened());
    }
}

}  // namespace
