// Execute and Open file folder act on the selected entry's file, by its
// exact bytes.
#include "results/resultsform.h"
#include "tests/common/opened_urls.h"
#include "tests/results/results_window.h"

#include <QAction>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <fstream>

namespace {

QByteArray PathOf(const QUrl& url)
{
    return QByteArray::fromPercentEncoding(url.toEncoded().mid(static_cast<qsizetype>(sizeof "file://") - 1));
}

class OpenFileTest : public ResultsWindowTest {
protected:
    // One group of two files whose names a shell would misread.
    void PublishOddNames()
    {
        // The second name holds a byte that is not valid UTF-8.
        for (const char* name : {"it's \"one\"; $(touch x) & y", "caf\xe9 two"}) {
            const std::string path = tree.Path(name);
            std::ofstream(path) << "same";
            paths.push_back(QByteArray::fromStdString(path));
            // Only the second file is flagged as joining the first's group; both files are four
            // bytes, the length of "same".
            window.AddResultEntry(identical, paths.back(), paths.size() > 1, 4);
        }
        window.ScanFinished();
        ShowWindow();
    }

    std::vector<QByteArray> paths;
    OpenedUrls opened;
};

TEST_F(OpenFileTest, ExecuteOpensTheSelectedFileFromEveryPlaceItIsOffered)
{
    PublishOddNames();
    // Row 1 is selected, so the button and the menu item should both open paths[1]; the double
    // click below targets row 0.
    Click(identical, 1);
    Control<QPushButton>("cmdExecute")->click();
    Control<QAction>("mnuExecuteFile")->trigger();
    const QRect cell = identical->visualRect(identical->model()->index(0, 1));
    // A person's double click: a click, then the second press.
    QTest::mouseClick(identical->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mousePress(identical->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(identical->viewport(), Qt::LeftButton, {}, cell.center());

    ASSERT_EQ(opened.urls.size(), 3u);
    EXPECT_EQ(PathOf(opened.urls[0]), paths[1]);
    EXPECT_EQ(PathOf(opened.urls[1]), paths[1]);
    EXPECT_EQ(PathOf(opened.urls[2]), paths[0]);
    // Had the first name passed through a shell, its $(touch x) would have made x in the tree.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(tree.Path("x")))) << "no shell ran the name";
}

TEST_F(OpenFileTest, WithoutASelectionNothingOpens)
{
    PublishOddNames();
    identical->selectionModel()->clear();
    Control<QPushButton>("cmdExecute")->click();
    Control<QPushButton>("cmdOpenFolder")->click();
    // Gives any queued open a chance to arrive before the check.
    QTest::qWait(50);
    EXPECT_TRUE(opened.urls.empty());
}

TEST_F(OpenFileTest, OpenFileFolderWithoutAFileManagerOpensTheFolder)
{
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        GTEST_SKIP() << "a session bus is at hand: a real file manager would answer";
    PublishOddNames();
    Click(identical, 0);
    Control<QAction>("mnuOpenFolder")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return opened.urls.size() == 1; }, 5000));
    // Without a file manager, the URL opened is the folder holding both files, the tree root.
    EXPECT_EQ(PathOf(opened.urls[0]), QByteArray::fromStdString(tree.Path()));
}

}  // namespace
