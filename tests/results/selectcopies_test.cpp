// The "Select copies" dialog as a person meets it: what it offers, how the
// count follows the choice, the folder browser, and what each way out returns.
#include "results/selectcopiesform.h"
#include "tests/common/box_responder.h"
#include "tests/results/list_rows.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

// The sizes differ inside a group, which no scan gives, and are powers of
// two, so that each rule ticks files of its own total and a count left over
// from another rule shows. Kept by each rule:
//   first:    0 3 5  -> 4 files, 2+4+16+64 = 86 bytes
//   newest:   1 4 6  -> 4 files, 1+4+8+32 = 45 bytes
//   oldest:   2 3 5  -> 4 files, 1+2+16+64 = 83 bytes
//   shortest: 2 4 5  -> 4 files, 1+2+8+64 = 75 bytes
//   /backup:  2 3 -  -> 3 files, 1+2+16 = 19 bytes
const std::vector<File> Photos = {
    {1, "/home/ann/Photos/beach.jpg", 20, 1},
    {1, "/home/ann/beach.jpg", 30, 2},
    {1, "/backup/beach.jpg", 10, 4},
    {2, "/backup/ann/report.pdf", 5, 8},
    {2, "/home/ann/report.pdf", 7, 16},
    {3, "/home/ann/Music/song.ogg", 1, 32},
    {3, "/home/ann/Music/copy/song.ogg", 2, 64},
};

class SelectCopiesTest : public ::testing::Test {
protected:
    // Asks over entries and runs act on the open dialog. act closes it; if it
    // leaves the dialog open (a failed assertion), it is cancelled.
    std::optional<KeepChoice> AskWhile(const ResultEntries& entries, std::function<void(QDialog&)> act)
    {
        QTimer::singleShot(0, &form, [this, act = std::move(act)] {
            auto* open = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            EXPECT_EQ(open, &form) << "the dialog is modal";
            act(form);
            if (form.isVisible())
                form.reject();
        });
        return form.Ask(entries);
    }

    template <typename T>
    static T* Control(QDialog& dialog, const char* name)
    {
        T* control = dialog.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(control, nullptr) << name;
        return control;
    }

    static QString Count(QDialog& dialog) { return Control<QLabel>(dialog, "lblCount")->text(); }

    static void Click(QDialog& dialog, const char* name)
    {
        auto* button = Control<QAbstractButton>(dialog, name);
        // Near the left edge: a radio button reacts to its circle and caption,
        // not to the room the layout gives it beyond them.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    }

    static void Type(QDialog& dialog, const QString& text)
    {
        auto* folder = Control<QLineEdit>(dialog, "txtFolder");
        QTest::mouseClick(folder, Qt::LeftButton);
        QTest::keyClick(folder, Qt::Key_End);
        QTest::keyClicks(folder, text);
    }

    // A key as the person presses it: to the control that has the focus.
    static void Press(QDialog& dialog, Qt::Key key)
    {
        QTest::keyClick(dialog.focusWidget() != nullptr ? dialog.focusWidget() : &dialog, key);
    }

    static QString Rule(QDialog& dialog)
    {
        for (auto* radio : dialog.findChildren<QRadioButton*>())
            if (radio->isChecked())
                return radio->objectName();
        return QStringLiteral("<none>");
    }

    BoxResponder boxes;
    TfrmSelectCopies form{nullptr};
    const ResultEntries photos = EntriesOf(Photos);
};

TEST_F(SelectCopiesTest, OffersTheRulesInOrderWithTheFirstChosen)
{
    AskWhile(photos, [](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle().toStdString(), "Select copies");
        EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize()) << "fixed size";
        EXPECT_EQ(Control<QLabel>(dialog, "lblQuestion")->text().toStdString(),
                  "Which file of each group stays unticked?");
        const std::vector<std::pair<const char*, const char*>> radios = {
            {"rbKeepFirst", "Keep the first file of each group in the list"},
            {"rbKeepNewest", "Keep the newest file"},
            {"rbKeepOldest", "Keep the oldest file"},
            {"rbKeepShortest", "Keep the file with the shortest path"},
            {"rbKeepInFolder", "Keep the file in this folder:"},
        };
        int above = Control<QLabel>(dialog, "lblQuestion")->geometry().bottom();
        for (const auto& [name, caption] : radios) {
            const auto* radio = Control<QRadioButton>(dialog, name);
            ASSERT_NE(radio, nullptr);
            EXPECT_EQ(radio->text().toStdString(), caption);
            EXPECT_GT(radio->geometry().top(), above) << name << " below the one before";
            above = radio->geometry().bottom();
        }
        EXPECT_GT(Control<QLineEdit>(dialog, "txtFolder")->geometry().top(), above);
        EXPECT_EQ(Control<QPushButton>(dialog, "cmdBrowse")->text().toStdString(), "Browse...");
        EXPECT_EQ(Control<QPushButton>(dialog, "cmdOK")->text().toStdString(), "OK");
        EXPECT_EQ(Control<QPushButton>(dialog, "cmdCancel")->text().toStdString(), "Cancel");
        EXPECT_TRUE(Control<QPushButton>(dialog, "cmdOK")->isDefault());
        EXPECT_TRUE(Control<QPushButton>(dialog, "cmdOK")->isEnabled());
        EXPECT_EQ(Rule(dialog).toStdString(), "rbKeepFirst");
        EXPECT_EQ(Count(dialog).toStdString(), "4 files, 86 bytes");
    });
}

// Whatever was chosen the last time, each asking starts from the first rule
// and counts the list it is given now.
TEST_F(SelectCopiesTest, EachAskingStartsFromTheFirstRule)
{
    const std::optional<KeepChoice> first = AskWhile(photos, [](QDialog& dialog) {
        Click(dialog, "rbKeepNewest");
        Click(dialog, "cmdOK");
    });
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->Rule, KeepRule::Newest);

    // 1235 files of 4587 bytes in one group: 1234 ticked, 5660358 bytes.
    ResultEntries many;
    for (int i = 0; i < 1235; ++i)
        many.push_back(EntriesOf({{7, "/f", 0, 4587}}).front());
    AskWhile(many, [](QDialog& dialog) {
        EXPECT_EQ(Rule(dialog).toStdString(), "rbKeepFirst");
        EXPECT_EQ(Count(dialog).toStdString(), "1234 files, 5.40 Mb");
    });
    AskWhile({}, [](QDialog& dialog) { EXPECT_EQ(Count(dialog).toStdString(), "0 files, 0 bytes"); });
}

TEST_F(SelectCopiesTest, TheCountFollowsTheRule)
{
    const std::vector<std::pair<const char*, const char*>> steps = {
        {"rbKeepNewest", "4 files, 45 bytes"},  {"rbKeepOldest", "4 files, 83 bytes"},
        {"rbKeepShortest", "4 files, 75 bytes"}, {"rbKeepInFolder", "0 files, 0 bytes"},
        {"rbKeepFirst", "4 files, 86 bytes"},
    };
    AskWhile(photos, [&steps](QDialog& dialog) {
        for (const auto& [radio, count] : steps) {
            Click(dialog, radio);
            EXPECT_EQ(Rule(dialog).toStdString(), radio);
            EXPECT_EQ(Count(dialog).toStdString(), count) << radio;
        }
    });
}

// Typing chooses the folder rule and counts anew at every key: a part of a
// folder's name is not that folder.
TEST_F(SelectCopiesTest, TypingAFolderChoosesTheFolderRuleAndCountsAtEveryKey)
{
    const std::optional<KeepChoice> choice = AskWhile(photos, [](QDialog& dialog) {
        Click(dialog, "rbKeepNewest");
        Type(dialog, QStringLiteral("/home/ann/Mus"));
        EXPECT_EQ(Rule(dialog).toStdString(), "rbKeepInFolder");
        EXPECT_EQ(Count(dialog).toStdString(), "0 files, 0 bytes");
        Type(dialog, QStringLiteral("ic"));
        EXPECT_EQ(Count(dialog).toStdString(), "1 files, 64 bytes");
        for (int i = 0; i < 6; ++i)
            Press(dialog, Qt::Key_Backspace);
        EXPECT_EQ(Control<QLineEdit>(dialog, "txtFolder")->text().toStdString(), "/home/ann");
        EXPECT_EQ(Count(dialog).toStdString(), "4 files, 78 bytes");
        Click(dialog, "rbKeepOldest");  // the folder stays typed, but no longer counts
        EXPECT_EQ(Count(dialog).toStdString(), "4 files, 83 bytes");
        Click(dialog, "rbKeepInFolder");
        EXPECT_EQ(Count(dialog).toStdString(), "4 files, 78 bytes");
        Click(dialog, "cmdOK");
    });
    ASSERT_TRUE(choice.has_value());
    EXPECT_EQ(choice->Rule, KeepRule::InFolder);
    EXPECT_EQ(choice->Folder.toStdString(), "/home/ann");
}

TEST_F(SelectCopiesTest, BrowsingFillsTheFolderAndChoosesTheFolderRule)
{
    boxes.ChooseFolder("/backup");
    const std::optional<KeepChoice> choice = AskWhile(photos, [](QDialog& dialog) {
        Click(dialog, "cmdBrowse");
        EXPECT_EQ(Control<QLineEdit>(dialog, "txtFolder")->text().toStdString(), "/backup");
        EXPECT_EQ(Rule(dialog).toStdString(), "rbKeepInFolder");
        EXPECT_EQ(Count(dialog).toStdString(), "3 files, 19 bytes");
        Press(dialog, Qt::Key_Return);  // from the Browse button: OK, not another browser
    });
    ASSERT_EQ(boxes.Browsers().size(), 1u);
    EXPECT_EQ(boxes.Browsers()[0].owner, reinterpret_cast<HWND>(static_cast<QWidget*>(&form)));
    EXPECT_EQ(boxes.Browsers()[0].title, "Select folder");
    EXPECT_EQ(boxes.Browsers()[0].flags, BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE | BIF_NONEWFOLDERBUTTON);
    ASSERT_TRUE(choice.has_value());
    EXPECT_EQ(choice->Rule, KeepRule::InFolder);
    EXPECT_EQ(choice->Folder.toStdString(), "/backup");
}

// A folder whose name is not valid text is shown with a stand-in character,
// yet counted and returned with its own bytes.
TEST_F(SelectCopiesTest, ABrowsedFolderKeepsItsExactBytes)
{
    const ResultEntries odd = EntriesOf({{1, "/data/\xff/a", 0, 100}, {1, "/data/b", 0, 100}});
    boxes.ChooseFolder("/data/\xff");
    const std::optional<KeepChoice> choice = AskWhile(odd, [](QDialog& dialog) {
        Click(dialog, "rbKeepShortest");
        Click(dialog, "cmdBrowse");
        EXPECT_EQ(Count(dialog).toStdString(), "1 files, 100 bytes");
        Click(dialog, "cmdOK");
    });
    ASSERT_TRUE(choice.has_value());
    EXPECT_EQ(choice->Folder, QByteArray("/data/\xff"));
}

TEST_F(SelectCopiesTest, ACancelledBrowserChangesNothing)
{
    boxes.ChooseFolder(std::nullopt);
    const std::optional<KeepChoice> choice = AskWhile(photos, [](QDialog& dialog) {
        Type(dialog, QStringLiteral("/backup"));
        Click(dialog, "rbKeepOldest");
        Click(dialog, "cmdBrowse");
        EXPECT_EQ(Control<QLineEdit>(dialog, "txtFolder")->text().toStdString(), "/backup");
        EXPECT_EQ(Rule(dialog).toStdString(), "rbKeepOldest");
        EXPECT_EQ(Count(dialog).toStdString(), "4 files, 83 bytes");
        Click(dialog, "cmdOK");
    });
    EXPECT_EQ(boxes.Browsers().size(), 1u);
    ASSERT_TRUE(choice.has_value());
    EXPECT_EQ(choice->Rule, KeepRule::Oldest);
}

// Enter presses OK from the rules and from the folder; Cancel, Escape and
// closing the window all return nothing.
TEST_F(SelectCopiesTest, EachWayOutReturnsWhatItShould)
{
    struct Case {
        const char* name;
        std::function<void(QDialog&)> act;
        std::optional<KeepRule> rule;
        const char* folder;
    };
    const Case cases[] = {
        {"Enter at once", [](QDialog& dialog) { Press(dialog, Qt::Key_Return); }, KeepRule::First, ""},
        {"Enter on a rule",
         [](QDialog& dialog) {
             Click(dialog, "rbKeepShortest");
             Press(dialog, Qt::Key_Return);
         },
         KeepRule::ShortestPath, ""},
        {"Enter in the folder",
         [](QDialog& dialog) {
             Type(dialog, QStringLiteral("/backup/"));
             Press(dialog, Qt::Key_Enter);
         },
         KeepRule::InFolder, "/backup/"},
        {"Cancel",
         [](QDialog& dialog) {
             Click(dialog, "rbKeepNewest");
             Click(dialog, "cmdCancel");
         },
         std::nullopt, ""},
        {"Escape",
         [](QDialog& dialog) {
             Click(dialog, "rbKeepNewest");
             Press(dialog, Qt::Key_Escape);
         },
         std::nullopt, ""},
        {"Escape in the folder",
         [](QDialog& dialog) {
             Type(dialog, QStringLiteral("/backup"));
             Press(dialog, Qt::Key_Escape);
         },
         std::nullopt, ""},
        {"closing the window",
         [](QDialog& dialog) {
             Click(dialog, "rbKeepNewest");
             dialog.close();
         },
         std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool closed = false;
        const std::optional<KeepChoice> choice = AskWhile(photos, [&](QDialog& dialog) {
            Control<QLineEdit>(dialog, "txtFolder")->clear();
            c.act(dialog);
            closed = !dialog.isVisible();
        });
        EXPECT_TRUE(closed);
        EXPECT_EQ(choice.has_value() ? std::optional<KeepRule>(choice->Rule) : std::nullopt, c.rule);
        if (choice.has_value()) {
            EXPECT_EQ(choice->Folder.toStdString(), c.folder);
        }
    }
}

TEST_F(SelectCopiesTest, OKWaitsForAFolderUnderTheFolderRule)
{
    const std::optional<KeepChoice> choice = AskWhile(photos, [](QDialog& dialog) {
        auto* ok = Control<QPushButton>(dialog, "cmdOK");
        Click(dialog, "rbKeepInFolder");
        EXPECT_FALSE(ok->isEnabled());
        Press(dialog, Qt::Key_Return);
        EXPECT_TRUE(dialog.isVisible()) << "Enter does nothing while OK is off";
        Click(dialog, "rbKeepFirst");
        EXPECT_TRUE(ok->isEnabled());
        Type(dialog, QStringLiteral("/"));
        EXPECT_TRUE(ok->isEnabled());
        Press(dialog, Qt::Key_Backspace);
        EXPECT_FALSE(ok->isEnabled());
        Type(dialog, QStringLiteral("/nowhere"));
        EXPECT_TRUE(ok->isEnabled()) << "a folder that holds no file is still a choice";
        EXPECT_EQ(Count(dialog).toStdString(), "0 files, 0 bytes");
        Click(dialog, "cmdOK");
    });
    ASSERT_TRUE(choice.has_value());
    EXPECT_EQ(choice->Folder.toStdString(), "/nowhere");
}

// Every caption shows whole at the dialog's font, the count too when it is
// as long as a count gets.
TEST_F(SelectCopiesTest, EveryTextFitsItsControl)
{
    constexpr std::uint64_t huge = std::numeric_limits<std::uint64_t>::max() / 2;
    const ResultEntries large = EntriesOf({{1, "/a", 0, huge}, {1, "/b", 0, huge}, {1, "/c", 0, huge}});
    AskWhile(large, [](QDialog& dialog) {
        EXPECT_GT(Count(dialog).length(), 25) << Count(dialog).toStdString();
        std::vector<QWidget*> captioned;
        for (auto* label : dialog.findChildren<QLabel*>())
            captioned.push_back(label);
        for (auto* button : dialog.findChildren<QAbstractButton*>())
            captioned.push_back(button);
        for (const QWidget* control : captioned) {
            SCOPED_TRACE(control->objectName().toStdString());
            EXPECT_LE(control->sizeHint().width(), control->width());
            EXPECT_LE(control->sizeHint().height(), control->height());
            EXPECT_TRUE(dialog.rect().contains(control->geometry().translated(
                control->parentWidget()->mapTo(&dialog, QPoint(0, 0)))));
        }
    });
}

}  // namespace
