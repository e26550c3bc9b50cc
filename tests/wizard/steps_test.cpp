// The wizard's step machine: pages, step indicator, buttons, leaving it.
#include "tests/wizard/wizard_window.h"

#include "wizard/stepshape.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QTimer>

namespace {

// How the buttons must look on one step; Looks holds one row per step, indexed by step − 1.
struct StepLook {
    bool backEnabled;
    bool nextEnabled;
    const char* next;
    bool nextBold;
    const char* cancel;
};

// Step 4 offers Scan in bold instead of Next. Step 5 disables Back and Next and turns Cancel into
// Close.
const StepLook Looks[TfrmMain::StepCount] = {
    {false, true, "Next >", false, "Cancel"},
    {true, true, "Next >", false, "Cancel"},
    {true, true, "Next >", false, "Cancel"},
    {true, true, "Scan", true, "Cancel"},
    {false, false, "Next >", false, "Close"},
};

// Object names of the pages in step order; only the current step's page is visible.
const char* const Pages[TfrmMain::StepCount]
    = {"TframeWelcome", "TframeSources", "TframeParams", "TframeScan", "TframeResults"};

// Step names are navy for the current step and gray for the others.
const QColor Gray(0x80, 0x80, 0x80);
const QColor Navy(0x00, 0x00, 0x80);

// The box type of the exit question: a warning with Yes and No.
constexpr UINT Question = MB_ICONWARNING | MB_YESNO;

class StepsTest : public WizardTest {
protected:
    void ExpectStep(int n)
    {
        SCOPED_TRACE("step " + std::to_string(n));
        ASSERT_EQ(wizard.Step(), n);
        const StepLook& look = Looks[n - 1];
        EXPECT_EQ(Button("cmdBack")->isEnabled(), look.backEnabled);
        EXPECT_EQ(Button("cmdNext")->isEnabled(), look.nextEnabled);
        EXPECT_EQ(Button("cmdNext")->text().toStdString(), look.next);
        EXPECT_EQ(Button("cmdNext")->font().bold(), look.nextBold);
        EXPECT_EQ(Button("cmdBack")->text().toStdString(), "< Back");
        EXPECT_EQ(Button("cmdCancel")->text().toStdString(), look.cancel);
        // Searched inside panStepInfo because the Scanning page has a label of the same name.
        const QLabel* stepInfo = Control<QLabel>("lblStepInfo", Control<QWidget>("panStepInfo"));
        EXPECT_EQ(stepInfo->text().toStdString(), "Step " + std::to_string(n) + " of 5");
        for (int step = 1; step <= TfrmMain::StepCount; ++step) {
            SCOPED_TRACE("indicator " + std::to_string(step));
            const std::string suffix = std::to_string(step);
            const auto* shape = Control<StepShape>(("shpStep" + suffix).c_str());
            // The current step's shape has a 2-pixel pen and the others 1; all share one pen
            // colour.
            EXPECT_EQ(shape->PenWidth(), step == n ? 2 : 1);
            EXPECT_EQ(shape->PenColor(), QColor(255, 128, 64));
            const auto* name = Control<QLabel>(("lblStepName" + suffix).c_str());
            EXPECT_EQ(name->palette().color(QPalette::WindowText), step == n ? Navy : Gray);
            EXPECT_EQ(Control<QWidget>(Pages[step - 1])->isVisible(), step == n);
        }
    }

    // Runs action in the program's event loop and returns how the loop
    // ended: 0 when the program quit, 99 when it was still running after a
    // long while. Another window stays open, so only an explicit end counts.
    int RunProgram(const std::function<void()>& action)
    {
        windows.results.show();
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
        guard.start(30000);
        // Posted with a delay of 0, the action runs once exec has started the loop.
        QTimer::singleShot(0, &wizard, action);
        return QCoreApplication::exec();
    }
};

TEST_F(StepsTest, NextAndBackWalkTheStepsAndTheIndicatorFollows)
{
    // An empty folder, so the scan lists nothing.
    const std::string empty = tree.MakeFolder("nothing");
    ExpectStep(1);
    Click("cmdNext");
    ExpectStep(2);

    // No location yet: a notice, and nothing changes.
    Click("cmdNext");
    ExpectStep(2);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].caption, "Samefold");
    EXPECT_EQ(boxes.Boxes()[0].text, "Please, select at least one directory to scan.");
    EXPECT_EQ(boxes.Boxes()[0].type, MB_ICONINFORMATION | MB_OK);

    AddLocation(empty);
    Click("cmdNext");
    ExpectStep(3);
    Click("cmdNext");
    ExpectStep(4);
    Click("cmdBack");
    ExpectStep(3);
    Click("cmdBack");
    ExpectStep(2);
    Click("cmdBack");
    ExpectStep(1);
    for (int step = 2; step <= 4; ++step) {
        Click("cmdNext");
        ExpectStep(step);
    }

    // A scan that finds nothing still ends on the Results step.
    StartScan();
    // While a scan runs, Back and Next are disabled.
    EXPECT_FALSE(Button("cmdBack")->isEnabled());
    EXPECT_FALSE(Button("cmdNext")->isEnabled());
    ASSERT_TRUE(WaitForScanEnd());
    ExpectStep(5);
    EXPECT_EQ(windows.results.ModelOf(windows.results.lstResultsC()).Count(), 0);
    EXPECT_EQ(windows.results.ModelOf(windows.results.lstResultsZS()).Count(), 0);

    // "Close" still asks before it ends anything.
    Click("cmdCancel");
    EXPECT_EQ(boxes.Boxes().back().text, "Are you sure you want to exit the application?");
    EXPECT_TRUE(wizard.isVisible());
    ExpectStep(5);
}

TEST_F(StepsTest, EnterIsNextAndEscapeAsksToExit)
{
    Button("cmdNext")->setFocus();
    // Return on the focused Next button moves to step 2.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(wizard.Step(), 2);

    // Escape asks the exit question; with no answer set it counts as No, and the wizard stays.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, "Are you sure you want to exit the application?");
    EXPECT_TRUE(wizard.isVisible());
    EXPECT_EQ(wizard.Step(), 2);
}

TEST_F(StepsTest, CancelAnsweredNoChangesNothing)
{
    Click("cmdNext");
    // No answer is set, so the question counts as No.
    Click("cmdCancel");
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].caption, "Samefold");
    EXPECT_EQ(boxes.Boxes()[0].text, "Are you sure you want to exit the application?");
    EXPECT_EQ(boxes.Boxes()[0].type, Question);
    EXPECT_TRUE(wizard.isVisible());
    EXPECT_EQ(wizard.Step(), 2);
}

TEST_F(StepsTest, CancelAnsweredYesEndsTheProgramEvenWithTheResultsWindowOpen)
{
    // Yes is set before the click, so the exit question ends the program.
    boxes.Answer(IDYES);
    EXPECT_EQ(RunProgram([this] { Click("cmdCancel"); }), 0);
    EXPECT_FALSE(wizard.isVisible());
}

TEST_F(StepsTest, ClosingTheWindowEndsTheProgramWithoutAQuestion)
{
    // Closing the window asks nothing, unlike Cancel.
    EXPECT_EQ(RunProgram([this] { wizard.close(); }), 0);
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(StepsTest, AboutShowsTheAboutBoxModally)
{
    bool shown = false;
    // Runs while the About box is modal, records whether it is windows.about and closes it with
    // OK.
    WhenModal([&](QWidget* dialog) {
        shown = dialog == &windows.about;
        EXPECT_EQ(dialog->windowTitle().toStdString(), "About...");
        QTest::mouseClick(dialog->findChild<QAbstractButton*>(QStringLiteral("cmdOK")), Qt::LeftButton);
    });
    Click("cmdAbout");
    EXPECT_TRUE(shown);
    EXPECT_FALSE(windows.about.isVisible());
    EXPECT_EQ(wizard.Step(), 1);
}

}  // namespace
