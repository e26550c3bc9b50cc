// The wizard's keys: Enter presses "Next >" ("Scan" on step 4) and, on the
// last step, "Show Results", whatever control has the focus, except a push
// button, which Enter presses itself; Esc asks whether to exit.
#include "tests/wizard/wizard_window.h"

#include "scan/scanstate.h"
#include "wizard/scanframe.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTest>

#include <ostream>
#include <string>
#include <thread>

namespace {

const char* const ExitQuestion = "Are you sure you want to exit the application?";

class KeysTest : public WizardTest {
protected:
    KeysTest()
    {
        wizard.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&wizard));
    }

    // Gives the control the focus, as a click or Tab does, and types the key
    // there.
    void PressIn(const char* name, Qt::Key key)
    {
        QWidget* control = Control<QWidget>(name);
        ASSERT_NE(control, nullptr);
        control->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), control) << name;
        QTest::keyClick(control, key);
    }

    // Types the key with no control focused: the window itself gets it.
    void PressWithoutFocus(Qt::Key key)
    {
        if (QWidget* focus = QApplication::focusWidget())
            focus->clearFocus();
        ASSERT_EQ(QApplication::focusWidget(), nullptr);
        QTest::keyClick(&wizard, key);
    }

    // Types the key where the wizard left the focus, which is on the step's
    // default button: anywhere else, Enter would press another button,
    // perhaps one that opens a window and waits.
    void PressAsLeft(Qt::Key key)
    {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_EQ(focus, wizard.Step() == TfrmMain::StepCount ? ShowResults() : Next());
        QTest::keyClick(focus, key);
    }

    // From the start to step n, with a folder listed on the way; step 5
    // takes a scan of that folder.
    void ToStep(int n)
    {
        ASSERT_EQ(wizard.Step(), 1);
        if (n >= 2)
            Click("cmdNext");
        if (n >= 3) {
            AddLocation(tree.MakeFolder("nothing"));
            Click("cmdNext");
        }
        if (n >= 4)
            Click("cmdNext");
        if (n == 5) {
            StartScan();
            ASSERT_TRUE(WaitForScanEnd());
        }
        ASSERT_EQ(wizard.Step(), n);
    }

    QPushButton* Next() const { return Control<QPushButton>("cmdNext"); }
    QPushButton* ShowResults() const { return Control<QPushButton>("cmdShowResults"); }
};

// A person walks the whole wizard with Enter, from wherever the focus is.
TEST_F(KeysTest, EnterWalksTheWizardWhereverTheFocusIs)
{
    // Step 1: the focus where the program put it.
    EXPECT_TRUE(Next()->isDefault());
    EXPECT_FALSE(ShowResults()->isDefault());
    PressAsLeft(Qt::Key_Return);
    ASSERT_EQ(wizard.Step(), 2);

    // Step 2, in the empty list: "Next >" refuses with its notice.
    PressIn("lstbLocations", Qt::Key_Return);
    EXPECT_EQ(wizard.Step(), 2);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, "Please, select at least one directory to scan.");
    AddLocation(tree.MakeFolder("nothing"));
    PressIn("lstbLocations", Qt::Key_Enter);
    ASSERT_EQ(wizard.Step(), 3);

    // Step 3, on a check box: Enter leads on and leaves the box as it was.
    auto* box = Control<QCheckBox>("cbExcludeTmpFiles");
    const Qt::CheckState before = box->checkState();
    PressIn("cbExcludeTmpFiles", Qt::Key_Return);
    ASSERT_EQ(wizard.Step(), 4);
    EXPECT_EQ(box->checkState(), before);

    // Step 4, nothing focused: "Scan".
    PressWithoutFocus(Qt::Key_Return);
    ASSERT_TRUE(WaitForScanEnd());
    ASSERT_EQ(wizard.Step(), 5);

    // Step 5: "Show Results" has become the default button.
    EXPECT_TRUE(ShowResults()->isDefault());
    EXPECT_FALSE(Next()->isDefault());
    PressAsLeft(Qt::Key_Return);
    EXPECT_TRUE(windows.results.isVisible());
    windows.results.hide();
    PressWithoutFocus(Qt::Key_Enter);
    EXPECT_TRUE(windows.results.isVisible());
    windows.results.hide();
    wizard.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&wizard));

    // Back at the start, "Next >" is the default again.
    boxes.Answer(IDYES);
    Click("cmdScanAgain");
    ASSERT_EQ(wizard.Step(), 1);
    EXPECT_TRUE(Next()->isDefault());
    EXPECT_FALSE(ShowResults()->isDefault());
    PressWithoutFocus(Qt::Key_Return);
    EXPECT_EQ(wizard.Step(), 2);
}

// A stopped scan leaves the focus where Enter scans again, not on the
// button it moved to while "Scan" was disabled.
TEST_F(KeysTest, EnterScansAgainAfterAStoppedScan)
{
    for (int file = 0; file < 300; ++file)
        tree.Write("many/" + std::to_string(file), std::to_string(file));
    ToScanningStep({tree.Path("many")});
    PressAsLeft(Qt::Key_Return);
    ASSERT_TRUE(wizard.frameScan().ScanActive());
    // The worker waits for its settings until this thread handles events,
    // so the stop request comes before its first file: paused there, then
    // resumed, since Stop is disabled while paused.
    while (!ScanRunning)
        std::this_thread::yield();
    Click("cmdPauseScan");
    ASSERT_TRUE(ScanPaused());
    Click("cmdPauseScan");
    boxes.Answer(IDYES);
    Click("cmdStopScan");
    ASSERT_TRUE(WaitForScanEnd());
    ASSERT_EQ(wizard.Step(), 4);
    ASSERT_TRUE(Next()->isEnabled());

    PressAsLeft(Qt::Key_Return);
    EXPECT_TRUE(wizard.frameScan().ScanActive());
    ASSERT_TRUE(WaitForScanEnd());
    EXPECT_EQ(wizard.Step(), 5);
}

struct PushButtonCase {
    const char* button;
    int step;
    int stepAfter;
    // The question it asks, if any.
    const char* question;
    bool browses;
    // The window it opens modally, if any, and the button that closes it.
    QDialog* (*modal)(ProgramWindows& windows);
    const char* closer;
};

void PrintTo(const PushButtonCase& pushButton, std::ostream* out)
{
    *out << pushButton.button;
}

const PushButtonCase PushButtons[] = {
    {"cmdAbout", 1, 1, nullptr, false, [](ProgramWindows& windows) -> QDialog* { return &windows.about; }, "cmdOK"},
    {"cmdCancel", 1, 1, ExitQuestion, false, nullptr, nullptr},
    {"cmdBack", 2, 1, nullptr, false, nullptr, nullptr},
    {"cmdAddLocation", 2, 2, nullptr, true, nullptr, nullptr},
    {"cmdFilter", 3, 3, nullptr, false, [](ProgramWindows& windows) -> QDialog* { return &windows.filter; }, "cmdOK"},
    {"cmdScanAgain", 5, 5,
     "Are you sure you want to scan again? All results of the current scanning will be lost.\nContninue?", false,
     nullptr, nullptr},
};

class PushButtonKeysTest : public KeysTest, public ::testing::WithParamInterface<PushButtonCase> {};

// A focused push button is pressed by Enter itself, never the default button.
TEST_P(PushButtonKeysTest, EnterPressesTheFocusedPushButton)
{
    const PushButtonCase& pushButton = GetParam();
    ToStep(pushButton.step);
    QWidget* opened = nullptr;
    if (pushButton.modal != nullptr) {
        WhenModal([&](QWidget* dialog) {
            opened = dialog;
            QTest::mouseClick(dialog->findChild<QAbstractButton*>(QString::fromLatin1(pushButton.closer)),
                              Qt::LeftButton);
        });
    }
    const std::size_t boxesBefore = boxes.Boxes().size();
    const std::size_t browsersBefore = boxes.Browsers().size();
    PressIn(pushButton.button, Qt::Key_Return);

    EXPECT_EQ(wizard.Step(), pushButton.stepAfter);
    EXPECT_FALSE(windows.results.isVisible());
    if (pushButton.modal != nullptr) {
        EXPECT_EQ(opened, pushButton.modal(windows));
    }
    EXPECT_EQ(boxes.Browsers().size(), browsersBefore + (pushButton.browses ? 1 : 0));
    if (pushButton.question != nullptr) {
        ASSERT_EQ(boxes.Boxes().size(), boxesBefore + 1);
        EXPECT_EQ(boxes.Boxes().back().text, pushButton.question);
    } else {
        EXPECT_EQ(boxes.Boxes().size(), boxesBefore);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryStep, PushButtonKeysTest, ::testing::ValuesIn(PushButtons),
                         [](const ::testing::TestParamInfo<PushButtonCase>& info) {
                             return std::string(info.param.button);
                         });

// Esc asks whether to exit on every step, wherever the focus is; answered
// No, nothing changes.
TEST_F(KeysTest, EscapeAsksToExitOnEveryStep)
{
    // A control of each step's own page where it has one.
    const char* const focused[] = {nullptr, "lstbLocations", "cbScanZeroSized", nullptr, "cmdScanAgain"};
    for (int step = 1; step <= TfrmMain::StepCount; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        if (step == 3)
            AddLocation(tree.MakeFolder("nothing"));
        if (step == 5) {
            StartScan();
            ASSERT_TRUE(WaitForScanEnd());
        } else if (step > 1) {
            Click("cmdNext");
        }
        ASSERT_EQ(wizard.Step(), step);
        const std::size_t before = boxes.Boxes().size();
        if (focused[step - 1] != nullptr)
            PressIn(focused[step - 1], Qt::Key_Escape);
        else
            PressWithoutFocus(Qt::Key_Escape);
        ASSERT_EQ(boxes.Boxes().size(), before + 1);
        EXPECT_EQ(boxes.Boxes().back().text, ExitQuestion);
        EXPECT_TRUE(wizard.isVisible());
        EXPECT_EQ(wizard.Step(), step);
    }
}

}  // namespace
