#include "support/shellhelpers.h"
#include "tests/common/box_responder.h"
#include "tests/common/file_tree.h"
#include "tests/common/opened_urls.h"

#include <QDesktopServices>
#include <QUrl>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/stat.h>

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

}  // namespace
