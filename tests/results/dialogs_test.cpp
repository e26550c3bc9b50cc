// The help, quick-intro and about dialogs as a person meets them: what they
// say and how they look, and where the about box's links lead.
#include "results/aboutform.h"
#include "results/documentation.h"
#include "results/helpform.h"
#include "results/programicon.h"
#include "results/quickintroform.h"
#include "tests/common/file_tree.h"
#include "tests/common/opened_urls.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

class DialogsTest : public ::testing::Test {
protected:
    DialogsTest()
    {
        // The fixed size and place make main's frame centre a known point, which the help and
        // about dialogs are expected to centre on; waiting for exposure lets the frame geometry
        // include the decoration before any dialog reads it.
        main.setFixedSize(621, 402);
        main.move(40, 30);
        main.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&main));
    }

    // The texts of the named labels of dialog, one paragraph each, as one
    // text with a blank line between paragraphs.
    static std::string Text(const QWidget& dialog, const std::vector<const char*>& labels)
    {
        QStringList paragraphs;
        for (const char* name : labels) {
            // A missing label becomes "<no name>" in the text, so the comparison fails and names
            // it rather than dereferencing null.
            const auto* label = dialog.findChild<QLabel*>(QString::fromLatin1(name));
            paragraphs << (label != nullptr ? label->text() : QStringLiteral("<no %1>").arg(QLatin1String(name)));
        }
        // For labels holding "x" and "y" the result is "x\n\ny".
        return paragraphs.join(QStringLiteral("\n\n")).toStdString();
    }

    // Shows dialog modally and runs look on it once it is up; then closes it.
    static void WhileShown(QDialog& dialog, std::function<void()> look)
    {
        // A zero-delay timer fires only once exec's event loop runs, so look sees the dialog
        // already shown; reject then ends exec. A failed ASSERT inside look returns only from the
        // lambda, so reject still runs and exec never hangs.
        QTimer::singleShot(0, &dialog, [&dialog, look = std::move(look)] {
            look();
            dialog.reject();
        });
        dialog.exec();
    }

    // Declared before the dialogs, and quickIntro before help, so each exists when passed to the
    // constructors below and outlives them on destruction.
    QWidget main;
    TfrmQuickIntro quickIntro;
    TfrmHelp help{main, quickIntro};
    TfrmAbout about{main};
};

TEST_F(DialogsTest, EachDialogHasItsCaptionSizeBorderAndPlace)
{
    // The quick intro is expected to centre on the screen's free area, and the other two on main.
    const QRect desktop = main.screen()->availableGeometry();
    struct Case {
        QDialog* dialog;
        const char* caption;
        QSize size;
        Qt::WindowType border;
        QPoint centre;
    };
    const Case cases[] = {
        {&help, "Help", {452, 268}, Qt::Dialog, main.frameGeometry().center()},
        {&quickIntro, "Quick intro", {555, 450}, Qt::Tool, desktop.center()},
        {&about, "About...", {360, 261}, Qt::Tool, main.frameGeometry().center()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        WhileShown(*c.dialog, [&c] {
            EXPECT_EQ(c.dialog->windowTitle().toStdString(), c.caption);
            EXPECT_EQ(c.dialog->size(), c.size);
            // Equal minimum and maximum sizes are how a fixed size shows in Qt.
            EXPECT_EQ(c.dialog->minimumSize(), c.dialog->maximumSize()) << "fixed size";
            EXPECT_EQ(c.dialog->windowType(), c.border);
            // A tolerance of 2 allows for centres rounded from odd widths or heights, for example
            // an offset of (1, 1).
            EXPECT_LE((c.dialog->frameGeometry().center() - c.centre).manhattanLength(), 2);
        });
    }
}

// Each case joins its labels' texts as paragraphs; boldness is checked only on the first label of
// the case.
TEST_F(DialogsTest, EachDialogSaysWhatItShould)
{
    struct Case {
        const QWidget* dialog;
        std::vector<const char*> labels;
        std::string text;
        bool bold;
    };
    const Case cases[] = {
        {&help,
         {"lblDeleteFiles", "lblDeleteFromList", "lblOpenFolder"},
         "Press the button \"Delete files\" to delete all selected files.\n\n"
         "Press the button \"Delete from the list\" to delete all selected files from the list, but not from "
         "disk.\n\nTo open folder of the selected file click \"Open file folder\".",
         false},
        {&help, {"lblExecute"}, "To execute selected file click \"Execute\" button", false},
        {&help,
         {"lblNote"},
         "Note: Make sure your Recycle Bin is enabled. In this case you can restore file you deleted.",
         true},
        {&quickIntro, {"lblTitle"}, "Quick intro", true},
        {&quickIntro,
         {"lblGroups"},
         "There are groups of identical files in the list. For your comfort, files of each group have one color "
         "(white or green). \n\nPlease note, that Samefold doesn't know where is the file you need and where are "
         "its unnecessary copies. Samefold just finds identical files and puts them in groups, providing a simple "
         "interface to delete digital garbage.",
         false},
        {&quickIntro,
         {"lblTicks", "lblDeleteFiles", "lblDeleteFromList"},
         "You can select multiple files by putting ticks on them.\n\nPress the button \"Delete files\" to delete "
         "all selected files.\n\nPress the button \"Delete from the list\" to delete all selected files from the "
         "list, but not from disk.",
         false},
        {&quickIntro,
         {"lblNote"},
         "NOTE: The program deletes all files to the Recycle Bin, so if you accidentally deleted some files you "
         "can find them in the Recycle Bin.",
         false},
        {&about, {"lblProductName"}, "Samefold", true},
        {&about, {"lblVersion", "lblWebSiteCaption", "lblSupportCaption"}, "Version 2.5\n\nWeb-site:\n\nSupport:",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Text(*c.dialog, c.labels), c.text);
        const auto* first = c.dialog->findChild<QLabel*>(QString::fromLatin1(c.labels.front()));
        // Text has already reported a missing label; this stops the test before the font is read
        // through null.
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->font().bold(), c.bold);
    }
    // Large type for the titles.
    EXPECT_GT(quickIntro.findChild<QLabel*>(QStringLiteral("lblTitle"))->font().pointSize(), 12);
    // pointSize is -1 for a font sized in pixels, so such a font fails here as well.
    EXPECT_GT(about.findChild<QLabel*>(QStringLiteral("lblProductName"))->font().pointSize(), 12);
}

TEST_F(DialogsTest, ButtonsCheckBoxAndPicturesAreThere)
{
    struct Case {
        const QWidget* dialog;
        const char* button;
        const char* caption;
        bool bold;
    };
    const Case cases[] = {
        {&help, "sButton1", "Show quick introduction", true},
        {&help, "cmdClose", "Close", false},
        {&quickIntro, "cmdOK", "OK", false},
        {&about, "cmdOK", "OK", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        const auto* button = c.dialog->findChild<QPushButton*>(QString::fromLatin1(c.button));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text().toStdString(), c.caption);
        EXPECT_EQ(button->font().bold(), c.bold);
    }
    // The default button is what Enter triggers in a dialog.
    EXPECT_TRUE(quickIntro.findChild<QPushButton*>(QStringLiteral("cmdOK"))->isDefault());
    const auto* showAgain = quickIntro.findChild<QCheckBox*>(QStringLiteral("cbShowQI"));
    ASSERT_NE(showAgain, nullptr);
    EXPECT_EQ(showAgain->text().toStdString(), "Show the Quick intro again");
    EXPECT_TRUE(showAgain->isChecked());
    // Tag starts at 1 while the box is ticked; the next test shows it following the box after each
    // closing.
    EXPECT_EQ(quickIntro.Tag(), 1);

    // The program's own picture, sharp at a window's corner and in a dialog.
    for (const int side : {16, 256})
        EXPECT_FALSE(ProgramIcon().pixmap(side).isNull()) << side << " pixels";
    for (const QWidget* dialog : {static_cast<const QWidget*>(&quickIntro), static_cast<const QWidget*>(&about)})
        EXPECT_FALSE(dialog->findChild<QLabel*>(QStringLiteral("imgPicture"))->pixmap().isNull());
}

// The quick introduction's check box is the person's answer: ticked and
// cleared by clicks, kept between showings, and Escape closes it like OK.
TEST_F(DialogsTest, TheQuickIntroKeepsTheAnswerBetweenShowings)
{
    // The box is ticked before the first showing (checked above), so the clicks give cleared,
    // still cleared, then ticked: Tag reads 0, 0, 1.
    auto* showAgain = quickIntro.findChild<QCheckBox*>(QStringLiteral("cbShowQI"));
    ASSERT_NE(showAgain, nullptr);
    const bool clicks[] = {true, false, true};  // clear, leave, tick again
    std::vector<int> tags;
    for (const bool click : clicks) {
        // Queued before each exec so it runs inside that showing; capturing click by reference is
        // sound because exec returns before the loop moves on.
        QTimer::singleShot(0, &quickIntro, [&] {
            if (click)
                QTest::mouseClick(showAgain, Qt::LeftButton, {}, QPoint(6, showAgain->height() / 2));
            // Escape makes a QDialog reject, ending exec as OK would.
            QTest::keyClick(&quickIntro, Qt::Key_Escape);
        });
        quickIntro.exec();
        EXPECT_FALSE(quickIntro.isVisible());
        tags.push_back(quickIntro.Tag());
    }
    EXPECT_EQ(tags, (std::vector<int>{0, 0, 1}));
}

TEST_F(DialogsTest, BothLinksOfTheAboutBoxOpenTheReadme)
{
    // Every link must lead to this file, so it has to exist beside the built test first.
    const QString readme = DocumentationFile(QCoreApplication::applicationDirPath());
    ASSERT_TRUE(QFileInfo(readme).isFile()) << readme.toStdString();
    for (const char* name : {"lblWebSite", "lblSupport"}) {
        SCOPED_TRACE(name);
        // A fresh recorder for each link, so each link's list starts empty and must end with
        // exactly the readme.
        OpenedUrls opened;
        WhileShown(about, [&] {
            auto* link = about.findChild<QLabel*>(QString::fromLatin1(name));
            ASSERT_NE(link, nullptr);
            // Clicking 4 pixels in, where the label's text begins.
            QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(4, link->height() / 2));
        });
        EXPECT_EQ(opened.urls, (std::vector<QUrl>{QUrl::fromLocalFile(readme)}));
    }
    EXPECT_EQ(about.findChild<QLabel*>(QStringLiteral("lblSupport"))->text().contains(QStringLiteral("[CLICK HERE]")),
              true);
}

TEST(Documentation, AnInstalledReadmeComesFirstAndTheSourceTreesOtherwise)
{
    const FileTree installed;
    // The installed layout puts the readme under share/doc beside bin, and DocumentationFile is
    // given the bin folder.
    const std::string readme = installed.Write("share/doc/samefold/README.md", "# Samefold\n");
    installed.MakeFolder("bin");
    const FileTree bare;
    bare.MakeFolder("bin");
    EXPECT_EQ(DocumentationFile(QString::fromStdString(installed.Path("bin"))).toStdString(), readme);
    // Without that layout the function still has to return an existing README.md.
    const QString fallback = DocumentationFile(QString::fromStdString(bare.Path("bin")));
    EXPECT_TRUE(fallback.endsWith(QStringLiteral("/README.md")));
    EXPECT_TRUE(QFileInfo(fallback).isFile());
}

}  // namespace

