/*
 * Fixture helpers that drive the wizard as a person would. The constructor stores the setting that
 * declines the quick introduction, then shows the wizard and waits for it to be exposed. The
 * helpers find controls by object name, click buttons, answer the next modal dialog, and walk
 * steps 1 to 4 before a scan starts. StartScan expects step 4, so ToScanningStep or the same
 * clicks must come first. The destructor ends any scan still running.
 */
#include "tests/wizard/wizard_window.h"

#include "results/resultlistmodel.h"
#include "results/resultlistview.h"
#include "support/areg.h"
#include "wizard/scanframe.h"

#include <QApplication>
#include <QDir>
#include <QTest>
#include <QTimer>

WizardTest::WizardTest()
{
    AReg settings;
    settings.CreateKey(AReg::HKEY_CURRENT_USER, SettingsKeyPath, AReg::KEY_ALL_ACCESS);
    // Written before the wizard shows, so the quick introduction never opens during a test.
    settings.WriteDword("DontShowQI", 1);
    wizard.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&wizard));
}

WizardTest::~WizardTest()
{
    // The destructor body runs before the members are destroyed, so a scan left running by a
    // failed test ends while the windows still exist.
    wizard.frameScan().EndScan();
}

void WizardTest::Click(const char* name)
{
    QAbstractButton* button = Button(name);
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
}

void WizardTest::WhenModal(std::function<void(QWidget* dialog)> answer)
{
    // A zero-delay timer fires only once control is back in an event loop, which is the modal
    // dialog's own loop once the next action has opened it. WhenModal must therefore be called
    // before that action.
    QTimer::singleShot(0, &wizard, [answer = std::move(answer)] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr) << "no modal dialog is up";
        answer(dialog);
    });
}

void WizardTest::AddLocation(const std::string& path)
{
    boxes.ChooseFolder(path);
    Click("cmdAddLocation");
}

void WizardTest::ToScanningStep(const std::vector<std::string>& folders)
{
    // With folders empty, the wizard refuses step 3 with a notice and stays on step 2, so the
    // final check fails.
    ASSERT_EQ(wizard.Step(), 1);
    Click("cmdNext");
    for (const std::string& folder : folders)
        AddLocation(folder);
    Click("cmdNext");
    Click("cmdNext");
    ASSERT_EQ(wizard.Step(), 4);
}

void WizardTest::StartScan()
{
    ASSERT_EQ(wizard.Step(), 4);
    Click("cmdNext");
    // On step 4 Next reads "Scan", so the scan must be active as soon as the click returns.
    ASSERT_TRUE(wizard.frameScan().ScanActive());
}

bool WizardTest::WaitForScanEnd(int milliseconds)
{
    return QTest::qWaitFor([this] { return !wizard.frameScan().ScanActive(); }, milliseconds);
}

std::vector<std::string> WizardTest::TempFiles() const
{
    std::vector<std::string> names;
    // Only bare names matching sfq*.tmp are listed, not full paths.
    for (const QString& name : QDir(QString::fromStdString(temp.Path())).entryList({QStringLiteral("sfq*.tmp")}))
        names.push_back(name.toStdString());
    return names;
}

std::vector<std::pair<std::string, std::uint32_t>> WizardTest::Rows(ResultListView* list) const
{
    // The static cast presumes that the view's model is a ResultListModel.
    const auto& model = static_cast<const ResultListModel&>(*list->model());
    std::vector<std::pair<std::string, std::uint32_t>> rows;
    for (int row = 0; row < model.Count(); ++row)
        rows.emplace_back(std::string(model.Entry(row).path), model.Entry(row).group);
    return rows;
}
