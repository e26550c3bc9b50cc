// Files are read through the roots the scan holds open, but listed under the
// roots' paths: nothing is published under a root whose path no longer leads
// to the folder that was walked, and the scan ends stopped, naming the root.
#include "tests/scan/whole_scan.h"

#include <chrono>
#include <cstdio>
#include <functional>
#include <set>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

class RootIdentityTest : public WholeScanTest {
protected:
    std::set<std::string> Listed(ResultList list) const
    {
        std::set<std::string> paths;
        for (const Published& entry : host.Entries) {
            if (entry.List == list)
                paths.insert(entry.Path);
        }
        return paths;
    }

    // Acts once, at the moment named: after the walk, or just before the
    // comparison opens its first file.
    enum class When { AfterTheWalk, BeforeTheFirstOpen };
    void At(When when, const std::function<void()>& act)
    {
        if (when == When::AfterTheWalk) {
            host.OnBarrier = [act](int barrier) {
                if (barrier == 1)
                    act();
            };
        } else {
            SetBeforeOpenListener([act, done = false](const std::string&) mutable {
                if (!done) {
                    done = true;
                    act();
                }
            });
        }
    }
};

void Rename(const std::string& from, const std::string& to)
{
    ASSERT_EQ(std::rename(from.c_str(), to.c_str()), 0) << from;
}

// Each case scans place/parent/root (or the name given) holding a pair of
// identical files and an empty file, and changes the place at the moment
// named. The empty files are published before the first open.
TEST_F(RootIdentityTest, NothingIsPublishedUnderARootThatIsNoLongerTheFolderWalked)
{
    const std::string twin(5000, 't');
    const std::string another = "another folder stands at its path now";
    struct Case {
        const char* name;
        When when;
        const char* given;  // the root as given, below the place
        std::function<void(const FileTree& place)> change;
        const char* reason;  // nullptr: the root is still the folder walked
    };
    const Case cases[] = {
        {"the root renamed and a new folder made under its name, after the walk", When::AfterTheWalk, "parent/root",
         [&](const FileTree& place) {
             Rename(place.Path("parent/root"), place.Path("parent/root.old"));
             place.Write("parent/root/a", "other");
             place.Write("parent/root/sub/b", "other");
         },
         another.c_str()},
        {"the root renamed and a new folder made under its name, before the first open", When::BeforeTheFirstOpen,
         "parent/root/",
         [&](const FileTree& place) {
             Rename(place.Path("parent/root"), place.Path("parent/root.old"));
             place.Write("parent/root/a", "other");
             place.Write("parent/root/sub/b", "other");
         },
         another.c_str()},
        {"the root renamed away", When::AfterTheWalk, "parent/root",
         [](const FileTree& place) { Rename(place.Path("parent/root"), place.Path("root.old")); },
         "No such file or directory"},
        {"a folder above the root renamed", When::BeforeTheFirstOpen, "parent/root",
         [](const FileTree& place) { Rename(place.Path("parent"), place.Path("parent.old")); },
         "No such file or directory"},
        {"a folder above the root replaced by one with the same files", When::AfterTheWalk, "parent/root",
         [&](const FileTree& place) {
             Rename(place.Path("parent"), place.Path("parent.old"));
             place.Write("parent/root/a", twin);
             place.Write("parent/root/sub/b", twin);
             place.Write("parent/root/empty", "");
         },
         another.c_str()},
        {"the root given through a link that now leads elsewhere", When::AfterTheWalk, "link",
         [&](const FileTree& place) {
             place.Write("elsewhere/a", twin);
             place.Write("elsewhere/sub/b", twin);
             ASSERT_EQ(::unlink(place.Path("link").c_str()), 0);
             ASSERT_EQ(::symlink(place.Path("elsewhere").c_str(), place.Path("link").c_str()), 0);
         },
         another.c_str()},
        {"the root renamed and put back", When::AfterTheWalk, "parent/root",
         [](const FileTree& place) {
             Rename(place.Path("parent/root"), place.Path("parent/root.old"));
             Rename(place.Path("parent/root.old"), place.Path("parent/root"));
         },
         nullptr},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const FileTree place;
        place.Write("parent/root/a", twin);
        place.Write("parent/root/sub/b", twin);
        place.Write("parent/root/empty", "");
        ASSERT_EQ(::symlink(place.Path("parent/root").c_str(), place.Path("link").c_str()), 0);
        const std::string given = place.Path(test.given);
        std::string root = given;
        if (root.back() == '/')
            root.pop_back();
        host = RecordingHost{};
        At(test.when, [&] { test.change(place); });
        Scan({given});
        SetBeforeOpenListener(nullptr);

        if (test.reason == nullptr) {
            EXPECT_EQ(host.Finished, 1);
            EXPECT_EQ(Listed(ResultList::Identical), (std::set<std::string>{root + "/a", root + "/sub/b"}));
            EXPECT_TRUE(host.Skips.empty());
            continue;
        }
        EXPECT_EQ(host.Stopped, 1);
        EXPECT_EQ(host.Finished, 0);
        EXPECT_TRUE(Listed(ResultList::Identical).empty());
        // Empty files published while the root still was the folder walked stand.
        const std::set<std::string> emptyBefore =
            test.when == When::AfterTheWalk ? std::set<std::string>{} : std::set<std::string>{root + "/empty"};
        EXPECT_EQ(Listed(ResultList::Empty), emptyBefore);
        ASSERT_EQ(host.Skips.size(), 1u);
        EXPECT_EQ(host.Skips[0].What, Skip::ChangedRoot);
        EXPECT_EQ(host.Skips[0].Path, root);
        EXPECT_EQ(host.Skips[0].Reason, test.reason);
    }
}

// Two roots, one of which is replaced after the walk: the root named is the
// one replaced, and a group with a file under it is published not even in
// part.
TEST_F(RootIdentityTest, OnlyTheRootReplacedIsNamedAndNoGroupOfItsFilesIsPublishedInPart)
{
    const FileTree place;
    const std::string kept = place.Path("kept");
    const std::string replaced = place.Path("replaced");
    place.Write("kept/pair1", std::string(100, '1'));
    place.Write("kept/pair2", std::string(100, '1'));
    place.Write("kept/across", std::string(300, '3'));
    place.Write("replaced/across", std::string(300, '3'));
    place.Write("replaced/pair1", std::string(200, '2'));
    place.Write("replaced/pair2", std::string(200, '2'));
    host.Settings.ProcessEmpty = false;
    At(When::AfterTheWalk, [&] {
        Rename(replaced, replaced + ".old");
        place.MakeFolder("replaced");
    });
    Scan({kept, replaced});
    EXPECT_EQ(host.Stopped, 1);
    for (const Published& entry : host.Entries) {
        EXPECT_NE(entry.Path.rfind(replaced + "/", 0), 0u) << entry.Path;
        EXPECT_NE(entry.Path, kept + "/across");
    }
    ASSERT_EQ(host.Skips.size(), 1u);
    EXPECT_EQ(host.Skips[0].What, Skip::ChangedRoot);
    EXPECT_EQ(host.Skips[0].Path, replaced);
}

// The groups of one size are published together after one look at their
// roots; a pause in between may last long enough for anything to happen, so
// the roots are looked at again after it.
TEST_F(RootIdentityTest, ARootReplacedDuringAPauseBetweenGroupsIsNoticed)
{
    const FileTree place;
    const std::string root = place.Path("root");
    for (const char* name : {"a1", "a2", "b1", "b2"})
        place.Write(std::string("root/") + name, std::string(100, name[0]));
    host.Settings.ProcessEmpty = false;
    std::thread resumer;
    host.OnEntry = [&](const Published&) {
        if (resumer.joinable())
            return;
        PauseScan();
        Rename(root, root + ".old");
        place.MakeFolder("root");
        resumer = std::thread([] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            ResumeScan();
        });
    };
    Scan({root});
    resumer.join();
    EXPECT_EQ(host.Stopped, 1);
    // Only the group published before the pause, whichever the walk met first.
    ASSERT_EQ(host.Entries.size(), 2u);
    EXPECT_EQ(host.Entries[0].Path.substr(0, host.Entries[0].Path.size() - 1),
              host.Entries[1].Path.substr(0, host.Entries[1].Path.size() - 1));
    ASSERT_EQ(host.Skips.size(), 1u);
    EXPECT_EQ(host.Skips[0].What, Skip::ChangedRoot);
    EXPECT_EQ(host.Skips[0].Path, root);
}

}  // namespace
