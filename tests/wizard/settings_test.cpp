// The Settings page and the size filter: what a scan is started with.
#include "tests/wizard/wizard_window.h"

#include "wizard/paramsframe.h"
#include "wizard/scanframe.h"
#include "wizard/sizespinedit.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {

class SettingsTest : public WizardTest {
protected:
    // The settings the Scanning page would start a scan with, read from the controls as they
    // stand.
    ScanSettings Read() { return wizard.frameScan().ReadSettings(); }

    void ClickBox(const char* name)
    {
        QCheckBox* box = Control<QCheckBox>(name);
        // A real mouse click 8 pixels from the left edge at half height. A tristate box cycles as
        // on screen: cbExcludeSysFiles goes from partially checked to checked, unchecked and
        // partially checked again.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
    }

    // Opens the filter from the Settings page, types into its fields (an
    // empty text clears a field), and closes it with OK.
    void SetSizes(const QString& minimum, const QString& maximum)
    {
        // Registered before the click because the filter is modal and the click returns only after
        // the dialog closes.
        WhenModal([&](QWidget* dialog) {
            EXPECT_EQ(dialog, &windows.filter);
            for (const auto& [name, text] : {std::pair{"txtMinSize", minimum}, std::pair{"txtMaxSize", maximum}}) {
                auto* edit = dialog->findChild<SizeSpinEdit*>(QString::fromLatin1(name));
                // Keys go to the line edit inside the SizeSpinEdit. Select all and Delete empty it
                // before the new text is typed.
                QLineEdit* line = edit->findChild<QLineEdit*>();
                line->selectAll();
                QTest::keyClick(line, Qt::Key_Delete);
                QTest::keyClicks(line, text);
            }
            QTest::mouseClick(dialog->findChild<QAbstractButton*>(QStringLiteral("cmdOK")), Qt::LeftButton);
        });
        Click("cmdFilter");
    }
};

TEST_F(SettingsTest, TheUntouchedPageTakesEmptyFilesAndExcludesNothing)
{
    const ScanSettings settings = Read();
    EXPECT_TRUE(settings.ProcessEmpty);
    EXPECT_FALSE(settings.ExcludeSystem);
    EXPECT_FALSE(settings.ExcludeTemp);
    EXPECT_EQ(settings.MinSize, 0u);
    EXPECT_EQ(settings.MaxSize, 0u);
    // The box starts partially checked, yet ExcludeSystem reads false, because only Checked
    // excludes.
    EXPECT_EQ(Control<QCheckBox>("cbExcludeSysFiles")->checkState(), Qt::PartiallyChecked);
}

TEST_F(SettingsTest, OnlyACheckedBoxCounts)
{
    Click("cmdNext");
    AddLocation(tree.Path());
    Click("cmdNext");
    struct Step {
        const char* box;
        Qt::CheckState state;
        bool excludeSystem, excludeTemp, processEmpty;
    };
    // The states add up: once the temp box is checked, unchecking cbScanZeroSized leaves
    // excludeTemp true and turns processEmpty false.
    const Step steps[] = {
        {"cbExcludeSysFiles", Qt::Checked, true, false, true},
        {"cbExcludeSysFiles", Qt::Unchecked, false, false, true},
        {"cbExcludeSysFiles", Qt::PartiallyChecked, false, false, true},
        {"cbExcludeTmpFiles", Qt::Checked, false, true, true},
        {"cbScanZeroSized", Qt::Unchecked, false, true, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.box);
        ClickBox(step.box);
        EXPECT_EQ(Control<QCheckBox>(step.box)->checkState(), step.state);
        const ScanSettings settings = Read();
        EXPECT_EQ(settings.ExcludeSystem, step.excludeSystem);
        EXPECT_EQ(settings.ExcludeTemp, step.excludeTemp);
        EXPECT_EQ(settings.ProcessEmpty, step.processEmpty);
    }
}

TEST_F(SettingsTest, TheFilterTakesSizesFromZeroPastFourGibibytes)
{
    Click("cmdNext");
    AddLocation(tree.Path());
    Click("cmdNext");
    EXPECT_EQ(windows.filter.windowTitle().toStdString(), "Filter");
    EXPECT_EQ(windows.filter.size(), QSize(340, 171));

    // 10'000'000'000 is above 2^32 = 4'294'967'296, so the maximum survives only as a 64-bit
    // value.
    SetSizes(QStringLiteral("1024"), QStringLiteral("10000000000"));
    EXPECT_EQ(Read().MinSize, 1024u);
    EXPECT_EQ(Read().MaxSize, 10'000'000'000u);

    // An emptied field reads 0; a minus sign cannot be typed.
    SetSizes(QString(), QStringLiteral("-5"));
    EXPECT_EQ(Read().MinSize, 0u);
    EXPECT_EQ(Read().MaxSize, 5u);

    // The values stay while the wizard goes round again.
    Click("cmdBack");
    Click("cmdBack");
    Click("cmdNext");
    Click("cmdNext");
    EXPECT_EQ(Read().MaxSize, 5u);
}

TEST_F(SettingsTest, TheScanRunsWithTheSettingsOfItsStart)
{
    tree.Write("small/a", "tiny");
    tree.Write("small/b", "tiny");
    tree.Write("large/a", std::string(2000, 'L'));
    tree.Write("large/b", std::string(2000, 'L'));
    tree.Write("empty/e", "");
    Click("cmdNext");
    AddLocation(tree.Path());
    Click("cmdNext");
    // Unchecks empty files. The minimum of 100 bytes then leaves out the 4-byte files, so only the
    // two 2000-byte files remain.
    ClickBox("cbScanZeroSized");
    SetSizes(QStringLiteral("100"), QString());
    Click("cmdNext");
    StartScan();
    ASSERT_TRUE(WaitForScanEnd());

    const std::vector<std::pair<std::string, std::uint32_t>> listed = Rows(windows.results.lstResultsC());
    ASSERT_EQ(listed.size(), 2u);
    for (const auto& [path, group] : listed)
        EXPECT_NE(path.find("/large/"), std::string::npos) << path;
    // No empty file is listed, since cbScanZeroSized was unchecked.
    EXPECT_TRUE(Rows(windows.results.lstResultsZS()).empty());
}

}  // namespace
