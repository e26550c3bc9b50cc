// Scans of a file system that changes under them at exact moments: a file
// swapped for a link or another name, a folder swapped for a link, a file
// rewritten or grown while it is read. Nothing of that is ever grouped, and
// nothing outside the scanned folder is listed.
#include "tests/scan/whole_scan.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class HostileTest : public WholeScanTest {
protected:
    std::set<std::string> Listed() const
    {
        std::set<std::string> paths;
        for (const Published& entry : host.Entries)
            paths.insert(entry.Path);
        return paths;
    }
};

void Replace(const std::string& path, const std::function<void()>& make)
{
    ASSERT_EQ(::unlink(path.c_str()), 0) << path;
    make();
}

// Each swap happens at the moment named, to the file b, which starts out
// identical to a; a third copy c stays as it is.
TEST_F(HostileTest, AFileThatIsNoLongerTheOneListedIsNeverGrouped)
{
    const std::string content(10000, 'x');
    enum class When { AfterTheWalk, BeforeItsOpen, WhileItIsRead };
    struct Case {
        const char* name;
        When when;
        std::function<void(const std::string& b, const std::string& a, const std::string& outside)> swap;
    };
    const Case cases[] = {
        {"a link to its twin", When::BeforeItsOpen,
         [](const std::string& b, const std::string& a, const std::string&) {
             Replace(b, [&] { ASSERT_EQ(::symlink(a.c_str(), b.c_str()), 0); });
         }},
        {"a link to a file outside the folder", When::BeforeItsOpen,
         [](const std::string& b, const std::string&, const std::string& outside) {
             Replace(b, [&] { ASSERT_EQ(::symlink(outside.c_str(), b.c_str()), 0); });
         }},
        {"another name of its twin", When::AfterTheWalk,
         [](const std::string& b, const std::string& a, const std::string&) {
             Replace(b, [&] { ASSERT_EQ(::link(a.c_str(), b.c_str()), 0); });
         }},
        {"rewritten with the same bytes", When::BeforeItsOpen,
         [](const std::string& b, const std::string&, const std::string&) {
             const std::string copy = b + ".new";
             std::filesystem::copy_file(b, copy);
             ASSERT_EQ(::rename(copy.c_str(), b.c_str()), 0);
         }},
        {"grown while it is read", When::WhileItIsRead,
         [](const std::string& b, const std::string&, const std::string&) {
             std::ofstream(b, std::ios::app) << "more";
         }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const FileTree scanned;
        const std::string a = scanned.Write("a", content);
        const std::string b = scanned.Write("sub/b", content);
        const std::string c = scanned.Write("sub/c", content);
        const std::string outside = tree.Write("outside/secret", content);
        host = RecordingHost{};
        const auto swap = [&] { test.swap(b, a, outside); };
        // Large files are all opened before any is read: c's open comes
        // after b's, and before b's first block.
        const std::string trigger = test.when == When::BeforeItsOpen ? b : c;
        if (test.when == When::AfterTheWalk) {
            host.OnBarrier = [&](int barrier) {
                if (barrier == 1)
                    swap();
            };
        } else {
            SetBeforeOpenListener([&, done = false](const std::string& path) mutable {
                if (path == trigger && !done) {
                    done = true;
                    swap();
                }
            });
        }
        Scan({scanned.Path()});
        SetBeforeOpenListener(nullptr);
        EXPECT_EQ(host.Finished, 1);
        EXPECT_EQ(Listed(), (std::set<std::string>{a, c}));
        EXPECT_FALSE(host.Skips.empty());
    }
}

// A folder on the way to a listed file becomes a link to a folder outside,
// holding a twin under the same name.
TEST_F(HostileTest, AFolderSwappedForALinkLeadsNowhere)
{
    const std::string content(3000, 'y');
    const FileTree scanned;
    const std::string a = scanned.Write("a", content);
    const std::string b = scanned.Write("sub/b", content);
    tree.Write("elsewhere/b", content);
    host.OnBarrier = [&](int barrier) {
        if (barrier != 1)
            return;
        ASSERT_EQ(::rename(scanned.Path("sub").c_str(), scanned.Path("sub.old").c_str()), 0);
        ASSERT_EQ(::symlink(tree.Path("elsewhere").c_str(), scanned.Path("sub").c_str()), 0);
    };
    Scan({scanned.Path()});
    EXPECT_EQ(host.Finished, 1);
    EXPECT_TRUE(host.Entries.empty());
    ASSERT_EQ(host.Skips.size(), 1u);
    EXPECT_EQ(host.Skips[0].What, Skip::UnreadableFile);
    EXPECT_EQ(host.Skips[0].Path, b);
}

// A name linked in while the walk runs lists one file twice; it is never
// compared with itself.
TEST_F(HostileTest, TwoNamesOfOneFileAreNeverAGroup)
{
    const FileTree scanned;
    const std::string a = scanned.Write("a", "one and the same");
    const std::string b = scanned.Write("b", "one and the same");
    // b is listed, then becomes a second name of a: both records now name
    // one file, as when the link was made between the two entries' looks.
    host.OnBarrier = [&](int barrier) {
        if (barrier == 1)
            Replace(b, [&] { ASSERT_EQ(::link(a.c_str(), b.c_str()), 0); });
    };
    Scan({scanned.Path()});
    EXPECT_TRUE(host.Entries.empty());
}

// A file list that cannot be written (a full disk, here a size limit) ends
// the scan stopped after its message; run in a child so the limit stays there.
TEST_F(HostileTest, AFileListThatCannotBeWrittenEndsTheScanStopped)
{
    const FileTree scanned;
    for (int i = 0; i < 200; ++i)
        scanned.Write("f" + std::to_string(i), std::to_string(i % 10));
    const pid_t child = ::fork();
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{2000, 2000};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        Scan({scanned.Path()});
        const bool told = !boxes.Boxes().empty()
            && boxes.Boxes().back().text == "Can't write data to temp file. Please, restart the application and try again.";
        ::_exit(host.Stopped == 1 && host.Finished == 0 && host.Entries.empty() && told ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// A stop is seen at the next entry of a folder, even when the walk takes no
// file: the next root is never reached.
TEST_F(HostileTest, AStopIsSeenWhileTheWalkTakesNoFile)
{
    const FileTree scanned;
    for (int i = 0; i < 300; ++i)
        scanned.Write("d" + std::to_string(i / 30) + "/f" + std::to_string(i), "small");
    host.Settings.MinSize = 1 << 20;
    host.OnReadSettings = [] { StopRequested = true; };
    Scan({scanned.Path(), tree.Path("no such folder")});
    EXPECT_EQ(host.Stopped, 1);
    EXPECT_TRUE(host.Skips.empty()) << "the second root was walked: " << host.Skips.front().Path;
}

// Folders that cannot be read are passed over and named; as root, a child
// that drops its rights meets the closed folder.
TEST_F(HostileTest, AFolderThatCannotBeReadIsNamed)
{
    const FileTree scanned;
    scanned.Write("open/a", "same");
    scanned.Write("open/b", "same");
    scanned.Write("closed/c", "same");
    ASSERT_EQ(::chmod(scanned.Path().c_str(), 0755), 0);
    ASSERT_EQ(::chmod(scanned.Path("open").c_str(), 0755), 0);
    ASSERT_EQ(::chmod(scanned.Path("closed").c_str(), 0), 0);
    ASSERT_EQ(::chmod(tree.Path("tmp").c_str(), 0777), 0);
    ASSERT_EQ(::chmod(tree.Path().c_str(), 0755), 0);
    static std::string closed;
    closed = scanned.Path("closed");
    const int result = RunUnprivileged(
        [](const std::string& root) {
            RecordingHost quiet;
            ScanThread scan(quiet, {root});
            scan.Start();
            scan.Join();
            const bool named = quiet.Skips.size() == 1 && quiet.Skips[0].What == Skip::UnreadableFolder
                && quiet.Skips[0].Path == closed && quiet.Skips[0].Reason == "Permission denied";
            return quiet.Finished == 1 && quiet.Entries.size() == 2 && named ? 0 : 1;
        },
        scanned.Path());
    ::chmod(scanned.Path("closed").c_str(), 0755);
    EXPECT_EQ(result, 0);
}

// The file list is the scan's own: private, and reached through the handle
// that created it, whatever is put under its name.
TEST_F(HostileTest, TheFileListIsPrivateAndNeverReopenedByName)
{
    const FileTree scanned;
    const std::string a = scanned.Write("a", "twins");
    const std::string b = scanned.Write("b", "twins");
    host.OnBarrier = [&](int barrier) {
        if (barrier != 1)
            return;
        const std::string name = TempFileName.Get();
        struct stat st;
        ASSERT_EQ(::stat(name.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        // Whatever stands under the name now is not the scan's list.
        ASSERT_EQ(::rename(name.c_str(), (name + ".moved").c_str()), 0);
        std::ofstream(name) << "not a file list";
    };
    Scan({scanned.Path()});
    EXPECT_EQ(host.Finished, 1);
    EXPECT_EQ(Listed(), (std::set<std::string>{a, b}));
    ::unlink((TempFileName.Get() + ".moved").c_str());
}

TEST_F(HostileTest, ATemporaryFolderPathLongerThanWindowsAllows)
{
    std::string deep = "tmp";
    for (int i = 0; i < 6; ++i)
        deep += "/" + std::string(60, static_cast<char>('a' + i));
    const std::string folder = tree.MakeFolder(deep);
    ASSERT_GT(folder.size(), 300u);
    const ScopedEnv longTmp("TMPDIR", folder);
    const FileTree scanned;
    scanned.Write("a", "twins");
    scanned.Write("b", "twins");
    Scan({scanned.Path()});
    EXPECT_EQ(host.Finished, 1);
    EXPECT_EQ(host.Entries.size(), 2u);
    EXPECT_EQ(TempFileName.Get().rfind(folder, 0), 0u);
}

}  // namespace
