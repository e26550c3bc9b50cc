// The quick introduction that greets the person a second after the results
// window shows, until they decline it; their answer is kept in the settings.
#include "support/areg.h"
#include "tests/results/results_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <optional>

namespace {

// What the settings hold: no key at all, the key without the value, or the
// value.
struct Stored {
    bool key;
    std::optional<DWORD> value;
    bool operator==(const Stored&) const = default;
};
constexpr Stored NoKey{false, std::nullopt};
constexpr Stored NoValue{true, std::nullopt};
constexpr Stored Show{true, 0};
constexpr Stored DontShow{true, 1};

std::ostream& operator<<(std::ostream& out, const Stored& stored)
{
    if (!stored.key)
        return out << "no key";
    if (!stored.value)
        return out << "no value";
    return out << "DontShowQI=" << *stored.value;
}

class QuickIntroTest : public ResultsWindowTest {
protected:
    QString SettingsFile() const { return QString::fromStdString(tree.Path("config/Korvath/Samefold.conf")); }

    void Store(const Stored& stored)
    {
        QFile::remove(SettingsFile());
        if (!stored.key)
            return;
        AReg settings;
        ASSERT_TRUE(settings.CreateKey(AReg::HKEY_CURRENT_USER, SettingsKeyPath, AReg::KEY_ALL_ACCESS));
        if (stored.value) {
            ASSERT_TRUE(settings.WriteDword("DontShowQI", *stored.value));
        }
    }

    Stored Read() const
    {
        AReg settings;
        if (!settings.OpenKey(AReg::HKEY_CURRENT_USER, SettingsKeyPath, AReg::KEY_READ))
            return NoKey;
        DWORD value = 0;
        if (!settings.ReadDword("DontShowQI", value))
            return NoValue;
        return Stored{true, value};
    }

    // Answers a quick introduction that comes up while answer runs: the box
    // cleared first when clear is set, then OK; shown tells whether it came.
    void AnswerWhenShown(QTimer& answer, bool& shown, bool clear)
    {
        answer.setInterval(20);
        QObject::connect(&answer, &QTimer::timeout, [this, &shown, clear] {
            if (QApplication::activeModalWidget() != &quickIntro)
                return;
            shown = true;
            auto* showAgain = quickIntro.findChild<QCheckBox*>(QStringLiteral("cbShowQI"));
            if (clear && showAgain->isChecked())
                showAgain->click();
            quickIntro.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
        });
        answer.start();
    }

    // Shows the results window and lets its quick-intro tick pass, answering
    // the quick introduction as above. Returns whether it came up.
    bool ShowWindowOnce(bool clear)
    {
        auto* timer = window.findChild<QTimer*>(QStringLiteral("tmrQI"));
        EXPECT_NE(timer, nullptr);
        bool shown = false;
        QTimer answer;
        AnswerWhenShown(answer, shown, clear);
        window.show();
        EXPECT_TRUE(timer->isActive());
        EXPECT_EQ(timer->interval(), 1000);
        EXPECT_TRUE(QTest::qWaitFor([timer] { return !timer->isActive(); }, 5000));
        window.hide();
        return shown;
    }
};

TEST_F(QuickIntroTest, ShownUnlessDeclinedAndTheAnswerIsStored)
{
    struct Case {
        Stored before;
        bool clear;
        bool shown;
        Stored after;
        bool shownNextTime;
    };
    const Case cases[] = {
        {NoKey, false, true, NoKey, true},
        {NoKey, true, true, NoKey, true},
        {NoValue, false, true, Show, true},
        {NoValue, true, true, DontShow, false},
        {Show, false, true, Show, true},
        {Show, true, true, DontShow, false},
        {DontShow, true, false, DontShow, false},
        {Stored{true, 7}, true, false, Stored{true, 7}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.before << (c.clear ? ", box cleared" : ", box left ticked"));
        Store(c.before);
        EXPECT_EQ(ShowWindowOnce(c.clear), c.shown);
        EXPECT_EQ(Read(), c.after);
        // The next showing reads the settings again; the box is left as it is.
        EXPECT_EQ(ShowWindowOnce(false), c.shownNextTime);
        // The dialog lives on: put its box back for the next case.
        auto* showAgain = quickIntro.findChild<QCheckBox*>(QStringLiteral("cbShowQI"));
        if (!showAgain->isChecked())
            showAgain->click();
    }
}

TEST_F(QuickIntroTest, NotShownOnceTheWindowClosedBeforeItsSecond)
{
    Store(Show);
    bool shown = false;
    QTimer answer;
    AnswerWhenShown(answer, shown, false);
    window.show();
    QTest::qWait(200);
    window.close();
    QTest::qWait(1300);
    EXPECT_FALSE(shown);
    EXPECT_EQ(Read(), Show);
}

TEST_F(QuickIntroTest, OpeningItFromHelpStoresNothing)
{
    for (const Stored before : {NoValue, Show, DontShow}) {
        SCOPED_TRACE(::testing::Message() << before);
        Store(before);
        QFile file(SettingsFile());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray contents = file.readAll();
        file.close();

        bool helpShown = false;
        bool introShown = false;
        QTimer::singleShot(0, &window, [&] {
            helpShown = QApplication::activeModalWidget() == &help;
            QTimer::singleShot(0, &window, [&] {
                introShown = QApplication::activeModalWidget() == &quickIntro;
                quickIntro.findChild<QCheckBox*>(QStringLiteral("cbShowQI"))->click();
                quickIntro.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
            });
            help.findChild<QPushButton*>(QStringLiteral("sButton1"))->click();
            help.findChild<QPushButton*>(QStringLiteral("cmdClose"))->click();
        });
        Control<QPushButton>("cmdHelp")->click();

        EXPECT_TRUE(helpShown);
        EXPECT_TRUE(introShown);
        EXPECT_FALSE(help.isVisible());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), contents);
        EXPECT_EQ(Read(), before);
    }
}

}  // namespace
