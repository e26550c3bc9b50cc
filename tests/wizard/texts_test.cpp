// Every text of every window shows whole with the fonts the program uses:
// no label's text is wider or, wrapped, taller than the label, no label
// lies outside its window, no text runs into a neighbour, and every button's
// caption fits the part of the button it is drawn in.
#include "tests/wizard/wizard_window.h"

#include "results/selectcopiesform.h"
#include "scan/scanstate.h"
#include "wizard/scanframe.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTextDocumentFragment>

#include <string>
#include <thread>
#include <vector>

namespace {

// The words the label shows: a link's text, not its markup.
QString ShownText(const QLabel& label)
{
    const bool rich = label.textFormat() == Qt::RichText
                      || (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(label.text()));
    return rich ? QTextDocumentFragment::fromHtml(label.text()).toPlainText() : label.text();
}

// The room the label draws its text in, in its own coordinates.
QRect Room(const QLabel& label)
{
    const int margin = label.margin();
    return label.contentsRect().adjusted(margin, margin, -margin, -margin);
}

// Where the text lands, wrapped as the label wraps it, in its own
// coordinates.
QRect TextArea(const QLabel& label)
{
    const int flags = static_cast<int>(label.alignment()) | (label.wordWrap() ? Qt::TextWordWrap : 0);
    return label.fontMetrics().boundingRect(Room(label), flags, ShownText(label));
}

bool ShowsText(const QLabel& label)
{
    return label.pixmap().isNull() && !ShownText(label).trimmed().isEmpty();
}

bool IsControl(const QWidget* widget)
{
    return qobject_cast<const QAbstractButton*>(widget) != nullptr
           || qobject_cast<const QAbstractItemView*>(widget) != nullptr
           || qobject_cast<const QAbstractSpinBox*>(widget) != nullptr
           || qobject_cast<const QLineEdit*>(widget) != nullptr || qobject_cast<const QProgressBar*>(widget) != nullptr;
}

// What a text must not run into: another label's text, or a control.
std::vector<QRect> Obstacles(const QWidget& parent, const QLabel& label)
{
    std::vector<QRect> obstacles;
    for (const QWidget* sibling : parent.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (sibling == &label || !sibling->isVisibleTo(&parent))
            continue;
        if (const auto* other = qobject_cast<const QLabel*>(sibling); other != nullptr && ShowsText(*other))
            obstacles.push_back(TextArea(*other).translated(other->pos()));
        else if (IsControl(sibling))
            obstacles.push_back(sibling->geometry());
    }
    return obstacles;
}

void ExpectWhole(const QLabel& label)
{
    SCOPED_TRACE(label.objectName().toStdString() + ": " + ShownText(label).toStdString());
    const QRect room = Room(label);
    const QRect text = TextArea(label);
    EXPECT_LE(text.width(), room.width());
    EXPECT_LE(text.height(), room.height());
    const QWidget& parent = *label.parentWidget();
    EXPECT_TRUE(parent.rect().contains(label.geometry()))
        << "at " << label.x() << "," << label.y() << " size " << label.width() << "x" << label.height()
        << " in " << parent.width() << "x" << parent.height();
    const QRect drawn = text.intersected(room).translated(label.pos());
    for (const QRect& obstacle : Obstacles(parent, label))
        EXPECT_FALSE(drawn.intersects(obstacle))
            << "runs into the widget at " << obstacle.x() << "," << obstacle.y() << " size " << obstacle.width()
            << "x" << obstacle.height();
}

// The part of a button, check box or radio button its caption is drawn in,
// as the style lays it out.
QRect CaptionRoom(const QAbstractButton& button)
{
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    option.icon = button.icon();
    option.iconSize = button.iconSize();
    QStyle::SubElement contents = QStyle::SE_PushButtonContents;
    if (const auto* push = qobject_cast<const QPushButton*>(&button)) {
        if (push->autoDefault())
            option.features |= QStyleOptionButton::AutoDefaultButton;
        if (push->isDefault())
            option.features |= QStyleOptionButton::DefaultButton;
    } else if (qobject_cast<const QCheckBox*>(&button) != nullptr) {
        contents = QStyle::SE_CheckBoxContents;
    } else if (qobject_cast<const QRadioButton*>(&button) != nullptr) {
        contents = QStyle::SE_RadioButtonContents;
    }
    return button.style()->subElementRect(contents, &option, &button);
}

void ExpectWhole(const QAbstractButton& button)
{
    QString caption = button.text();
    caption.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    SCOPED_TRACE(button.objectName().toStdString() + ": " + caption.toStdString());
    const QRect room = CaptionRoom(button);
    const QRect text = button.fontMetrics().boundingRect(room, Qt::AlignCenter, caption);
    EXPECT_LE(text.width(), room.width());
    EXPECT_LE(text.height(), room.height());
}

// Every label and every button caption the window shows now.
void ExpectEveryTextWhole(const QWidget& window)
{
    SCOPED_TRACE(window.objectName().toStdString());
    int labels = 0;
    for (const QLabel* label : window.findChildren<QLabel*>()) {
        if (label->isVisibleTo(&window) && ShowsText(*label)) {
            ExpectWhole(*label);
            ++labels;
        }
    }
    EXPECT_GT(labels, 0) << "no label showed";
    for (const QAbstractButton* button : window.findChildren<QAbstractButton*>())
        if (button->isVisibleTo(&window) && !button->text().isEmpty())
            ExpectWhole(*button);
}

class TextsTest : public WizardTest {
protected:
    // Shows a window as the program does, lets its layout settle, looks at
    // it and hides it again.
    static void ExpectWholeWhenShown(QWidget& window)
    {
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        ExpectEveryTextWhole(window);
        window.hide();
    }
};

TEST_F(TextsTest, EveryWizardStepShowsItsTextsWhole)
{
    const std::string folder = tree.MakeFolder("nothing");
    for (int step = 1; step <= 4; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        ASSERT_EQ(wizard.Step(), step);
        ExpectEveryTextWhole(wizard);
        if (step == 2)
            AddLocation(folder);
        if (step < 4)
            Click("cmdNext");
    }
    // While a scan runs, held before its first file: the worker waits for
    // its settings until this thread handles events, by then paused.
    StartScan();
    while (!ScanRunning)
        std::this_thread::yield();
    Click("cmdPauseScan");
    const QLabel* stepText = Control<QLabel>("lblStepInfo", &wizard.frameScan());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !stepText->text().isEmpty(); }));
    {
        SCOPED_TRACE("scanning");
        ExpectEveryTextWhole(wizard);
    }
    Click("cmdPauseScan");
    ASSERT_TRUE(WaitForScanEnd());
    ASSERT_EQ(wizard.Step(), 5);
    SCOPED_TRACE("step 5");
    ExpectEveryTextWhole(wizard);
}

TEST_F(TextsTest, EveryDialogShowsItsTextsWhole)
{
    ExpectWholeWhenShown(windows.about);
    ExpectWholeWhenShown(windows.help);
    ExpectWholeWhenShown(windows.quickIntro);
    ExpectWholeWhenShown(windows.filter);
    TfrmSelectCopies selectCopies(&windows.results);
    ExpectWholeWhenShown(selectCopies);
    // The results window's own captions, before any file is selected.
    ExpectWholeWhenShown(windows.results);
}

TEST_F(TextsTest, TheProgressWindowShowsEachCommandsTextWhole)
{
    for (const auto& [caption, label] : {std::pair{"Deleting", "Deleting selected files..."},
                                         std::pair{"Undo", "Putting files back..."}}) {
        SCOPED_TRACE(caption);
        windows.deletion.ShowTopmost(QString::fromLatin1(caption), QString::fromLatin1(label));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&windows.deletion));
        ExpectEveryTextWhole(windows.deletion);
        windows.deletion.hide();
    }
}

}  // namespace
