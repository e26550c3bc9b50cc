// Trees deeper than the open-file limit allows folders held open: the walk
// keeps only the nearest folders on its way down open, sets the others aside
// and opens them again by their identity, never through a link, when it
// comes back to them.
#include "scan/filelist.h"
#include "scan/walk.h"
#include "tests/scan/whole_scan.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <set>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Makes a chain of depth folders named name below the folder at top, each
// made by what make does in it (given its descriptor and its depth, 1 for
// the first below top); returns the deepest folder's path. Each folder is
// made relative to the one above, so the chain may be as deep as paths allow.
std::string MakeChain(const std::string& top, const std::string& name, std::size_t depth,
                      const std::function<void(int folder, std::size_t depth)>& make = {})
{
    int folder = ::open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    EXPECT_GE(folder, 0) << top;
    std::string path = top;
    for (std::size_t level = 1; level <= depth && folder >= 0; ++level) {
        EXPECT_EQ(::mkdirat(folder, name.c_str(), 0755), 0) << path;
        const int below = ::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(folder);
        folder = below;
        path += "/" + name;
        if (make)
            make(folder, level);
    }
    if (folder >= 0)
        ::close(folder);
    return path;
}

void WriteAt(int folder, const std::string& name, const std::string& content)
{
    const int file = ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(file, 0) << name;
    ASSERT_EQ(::write(file, content.data(), content.size()), static_cast<ssize_t>(content.size()));
    ::close(file);
}

// The regular files below folder as a plain recursive walk meets them: each
// folder's entries in the order the system gives them, a subfolder's files
// where the subfolder comes.
void PlainWalk(const std::string& folder, std::vector<std::string>& files)
{
    DIR* listing = ::opendir(folder.c_str());
    ASSERT_NE(listing, nullptr) << folder;
    std::vector<std::pair<std::string, bool>> entries;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            entries.emplace_back(name, entry->d_type == DT_DIR);
    }
    ::closedir(listing);
    for (const auto& [name, isFolder] : entries) {
        if (isFolder)
            PlainWalk(folder + "/" + name, files);
        else
            files.push_back(folder + "/" + name);
    }
}

// Whether the system lists some entry of folder after the entry named after.
bool SomethingFollows(const std::string& folder, const std::string& after)
{
    DIR* listing = ::opendir(folder.c_str());
    bool seen = false;
    bool follows = false;
    while (const dirent* entry = listing != nullptr ? ::readdir(listing) : nullptr) {
        const std::string name = entry->d_name;
        follows = follows || (seen && name != "." && name != "..");
        seen = seen || name == after;
    }
    if (listing != nullptr)
        ::closedir(listing);
    return follows;
}

class DeepWalkTest : public WholeScanTest {
protected:
    // The paths the walk of root lists, in its order.
    std::vector<std::string> Walk(const std::string& root)
    {
        AFile list;
        EXPECT_TRUE(list.Create(tree.Path("list").c_str()));
        FilesCounter = 0;
        ScanRoots open;
        const ScanSettings settings;
        FolderWalk walk(settings, list, "", open, host);
        EXPECT_EQ(walk.WalkRoot(root), StepResult::Completed);
        list.SeekB(0);
        std::vector<std::string> paths;
        FileRecord record;
        for (std::uint32_t k = 0; k < FilesCounter; ++k) {
            EXPECT_TRUE(ReadFileRecord(list, record));
            paths.push_back(record.Path);
        }
        list.Close();
        return paths;
    }

    // The deepest chain of one-letter folders below the tree's "deep" whose
    // files' paths still fit in a record.
    std::size_t DeepestChain() const { return (MaxRecordPath - tree.Path("deep").size() - 2) / 2; }
};

// A pair at the bottom of a tree as deep as paths allow (far more folders
// than the limit allows descriptors) is found, whatever the limit: with both
// limits at 1024, and with the soft one at 1024 below a higher hard one,
// which the scan raises.
TEST_F(DeepWalkTest, APairAtTheBottomOfATreeAsDeepAsPathsAllowIsFound)
{
    const std::size_t depth = DeepestChain();
    ASSERT_GT(depth, 1024u);
    const std::string bottom = MakeChain(tree.MakeFolder("deep"), "d", depth);
    const std::string a = tree.Write(bottom.substr(tree.Path().size() + 1) + "/a", "twins at the bottom");
    const std::string b = tree.Write(bottom.substr(tree.Path().size() + 1) + "/b", "twins at the bottom");
    ASSERT_LE(b.size(), MaxRecordPath);

    rlimit initial;
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &initial), 0);
    struct Case {
        const char* name;
        rlim_t soft, hard;
    };
    const Case cases[] = {
        {"both limits at 1024", 1024, 1024},
        {"the soft limit at 1024, the hard one higher", 1024, initial.rlim_max},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // A hard limit below 1024 here leaves nothing to raise to.
        if (test.hard < test.soft)
            continue;
        // In a child, so that the limits stay there.
        const pid_t child = ::fork();
        if (child == 0) {
            const rlimit limit{test.soft, test.hard};
            if (::setrlimit(RLIMIT_NOFILE, &limit) != 0)
                ::_exit(100);
            Scan({tree.Path("deep")});
            rlimit after;
            ::getrlimit(RLIMIT_NOFILE, &after);
            std::set<std::string> listed;
            for (const Published& entry : host.Entries)
                listed.insert(entry.Path);
            const bool found = host.Entries.size() == 2 && listed == std::set<std::string>{a, b};
            if (host.Finished != 1)
                ::_exit(1);
            if (!host.Skips.empty())
                ::_exit(2);
            if (!found)
                ::_exit(3);
            ::_exit(after.rlim_cur != test.hard ? 4 : 0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "1: not finished, 2: something skipped, 3: pair not found, "
                                             "4: soft limit not raised";
    }
}

// Every level of a deep chain holds files and a side folder besides the
// folder below it, in whatever order the system lists them: the walk, which
// sets the upper levels aside and resumes them, lists exactly what a plain
// recursive walk lists, in the same order.
TEST_F(DeepWalkTest, FoldersSetAsideAreReadOnWhereTheyStopped)
{
    MakeChain(tree.MakeFolder("deep"), "next", 300, [](int folder, std::size_t depth) {
        for (const char* name : {"f1", "f2", "f3", "f4", "f5"})
            WriteAt(folder, name, std::to_string(depth) + name);
        ASSERT_EQ(::mkdirat(folder, "side", 0755), 0);
        const int side = ::openat(folder, "side", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(side, 0);
        WriteAt(side, "s", std::to_string(depth));
        ::close(side);
    });
    std::vector<std::string> plain;
    PlainWalk(tree.Path("deep"), plain);
    ASSERT_EQ(plain.size(), 300u * 6);
    EXPECT_EQ(Walk(tree.Path("deep")), plain);
    EXPECT_TRUE(host.Skips.empty());
}

// While the walk is at the bottom of a deep chain (at the moment it names a
// name too long to list there), a folder near the top, which it has set
// aside, changes: the rest of each folder above is still walked, found again
// from the root when the way back up leads elsewhere, and a folder that is
// no longer there is named.
TEST_F(DeepWalkTest, AFolderSetAsideIsFoundAgainWhenTheWayBackMoved)
{
    constexpr std::size_t changed = 3;  // the level whose folder changes
    struct Case {
        const char* name;
        // Changes the folder at level 3 (below the tree's deep) or the one below it.
        std::function<void(const std::string& level3, const std::string& level4)> change;
        bool level3Named;  // as a folder that cannot be read
    };
    const Case cases[] = {
        {"the folder below it moved to the root",
         [&](const std::string&, const std::string& level4) {
             ASSERT_EQ(std::rename(level4.c_str(), tree.Path("deep/moved").c_str()), 0);
         },
         false},
        {"the folder below it moved to the root, and it replaced",
         [&](const std::string& level3, const std::string& level4) {
             ASSERT_EQ(std::rename(level4.c_str(), tree.Path("deep/moved").c_str()), 0);
             ASSERT_EQ(std::rename(level3.c_str(), tree.Path("deep/gone").c_str()), 0);
             ASSERT_EQ(::mkdir(level3.c_str(), 0755), 0);
         },
         true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const std::string top = tree.Path("deep");
        std::vector<std::string> levels{top};
        // At the bottom, a name that makes a path too long: the moment to act.
        const std::size_t depth = DeepestChain();
        const std::string tooLong(MaxRecordPath - (top.size() + 2 * depth) + 10, 'n');
        // Files at the top levels, made before and after the folder below,
        // so that the system lists some of them after it, whether it lists
        // by name, by age or the other way round: those are read once the
        // walk is back.
        std::set<std::string> upper;
        const auto writeFiles = [&](std::size_t level, const char* name) {
            const std::string relative = levels[level].substr(tree.Path().size() + 1);
            for (int k = 0; k < 10; ++k)
                upper.insert(tree.Write(relative + "/" + name + std::to_string(k), "x"));
        };
        tree.MakeFolder("deep");
        writeFiles(0, "early");
        MakeChain(top, "d", depth, [&](int folder, std::size_t level) {
            levels.push_back(levels.back() + "/d");
            if (level <= changed)
                writeFiles(level, "early");
            if (level == depth)
                WriteAt(folder, tooLong, "x");
        });
        for (std::size_t level = 0; level <= changed; ++level) {
            writeFiles(level, "late");
            ASSERT_TRUE(SomethingFollows(levels[level], "d")) << levels[level];
        }
        host = RecordingHost{};
        host.OnSkip = [&](const RecordingHost::SkippedItem& skipped) {
            if (skipped.Reason == "File name too long")
                test.change(levels[changed], levels[changed + 1]);
        };

        const std::vector<std::string> listed = Walk(top);
        std::set<std::string> listedUpper;
        for (const std::string& path : listed) {
            if (upper.count(path) != 0)
                listedUpper.insert(path);
        }
        std::set<std::string> expected = upper;
        std::set<std::string> named;
        for (const RecordingHost::SkippedItem& skipped : host.Skips) {
            if (skipped.Reason != "File name too long")
                named.insert(skipped.Path);
        }
        if (test.level3Named) {
            // What is left of the replaced folder is lost; the levels above are not.
            for (const std::string& path : upper) {
                if (path.rfind(levels[changed] + "/", 0) == 0 && listedUpper.count(path) == 0)
                    expected.erase(path);
            }
            EXPECT_EQ(named, (std::set<std::string>{levels[changed]}));
        } else {
            EXPECT_TRUE(named.empty()) << *named.begin();
        }
        EXPECT_EQ(listedUpper, expected);
        EXPECT_EQ(listed.size(), std::set<std::string>(listed.begin(), listed.end()).size()) << "a file listed twice";
        std::filesystem::remove_all(top);
    }
}

}  // namespace
