/*
 * Builds and drives the fixture's results window over files written into the test tree. The
 * constructor finds both lists by object name, then writes the quick-introduction setting before
 * any case runs. The Publish helpers turn those files into result entries, and the other helpers
 * click, right-click or tick rows and read them back from the list models. Reset chains
 * ClearLists, PublishGroups and ShowWindow, so each case of a table starts from a fresh list and
 * an empty Trash.
 */
#include "tests/results/results_window.h"

#include "support/areg.h"

#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QTest>

#include <algorithm>
#include <filesystem>

ResultsWindowTest::ResultsWindowTest()
    : identical(window.findChild<ResultListView*>(QStringLiteral("lstResultsC"))),
      empty(window.findChild<ResultListView*>(QStringLiteral("lstResultsZS")))
{
    // The constructor body runs after every member is built, so the configuration variable already
    // points into the test's own folder. The key is created with full access before the value is
    // written.
    AReg settings;
    settings.CreateKey(AReg::HKEY_CURRENT_USER, SettingsKeyPath, AReg::KEY_ALL_ACCESS);
    settings.WriteDword("DontShowQI", 1);
}

void ResultsWindowTest::PublishGroups(const std::vector<int>& sizes)
{
    // g counts from 1, so no group number or file size is zero. For example, sizes {2, 3} writes
    // g1-1 and g1-2 of 10 bytes each, then g2-1 to g2-3 of 20 bytes each.
    for (std::size_t g = 1; g <= sizes.size(); ++g) {
        for (int member = 1; member <= sizes[g - 1]; ++member) {
            const std::string name = "g" + std::to_string(g) + "-" + std::to_string(member);
            const std::string path = tree.Write(name, std::string(g * 10, 'x'));
            // member > 1 makes every member after the first join the previous entry's group, so
            // each g opens a new group. The size passed matches the bytes just written.
            window.AddResultEntry(identical, QByteArray::fromStdString(path), member > 1, g * 10, IdentityOfFile(path));
        }
    }
    // PublishEmptyFiles does not call this, so empty files are never reordered by it.
    window.ScanFinished();
}

void ResultsWindowTest::PublishEmptyFiles(int count)
{
    for (int n = 1; n <= count; ++n) {
        const std::string path = tree.Write("e" + std::to_string(n), "");
        // Each empty file passes false, so each opens a group of its own with size 0.
        window.AddResultEntry(empty, QByteArray::fromStdString(path), false, 0, IdentityOfFile(path));
    }
}

void ResultsWindowTest::ShowWindow()
{
    window.show();
    // A failed assertion inside this void helper only returns from the helper. The calling test
    // goes on.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
}

void ResultsWindowTest::Click(ResultListView* list, int row, Qt::MouseButton button)
{
    // The click goes to the centre of column 1 of the row. An invalid rect stops the helper before
    // any click is sent.
    const QRect cell = list->visualRect(list->model()->index(row, 1));
    ASSERT_TRUE(cell.isValid()) << "row " << row << " is not on screen";
    QTest::mouseClick(list->viewport(), button, {}, cell.center());
}

void ResultsWindowTest::RightClick(ResultListView* list, const QPoint& position)
{
    QTest::mouseClick(list->viewport(), Qt::RightButton, {}, position);
    // QTest's mouse click does not produce a QContextMenuEvent, so one is sent by hand. Its global
    // position is mapped from the same viewport point.
    QContextMenuEvent event(QContextMenuEvent::Mouse, position, list->viewport()->mapToGlobal(position));
    QApplication::sendEvent(list->viewport(), &event);
}

int ResultsWindowTest::SelectedRow(ResultListView* list) const
{
    const QModelIndexList rows = list->selectionModel()->selectedRows();
    // -1 means nothing is selected. With single selection, the first selected row is the only one.
    return rows.isEmpty() ? -1 : rows.first().row();
}

void ResultsWindowTest::Check(ResultListView* list, const std::vector<int>& rows)
{
    // Ticks through the model directly, without clicking the check box in the view.
    for (const int row : rows)
        window.ModelOf(list).SetChecked(row, true);
}

std::vector<std::uint32_t> ResultsWindowTest::Groups(ResultListView* list) const
{
    std::vector<std::uint32_t> groups;
    const ResultListModel& model = window.ModelOf(list);
    for (int row = 0; row < model.Count(); ++row)
        groups.push_back(model.Entry(row).group);
    return groups;
}

std::vector<bool> ResultsWindowTest::Checks(ResultListView* list) const
{
    std::vector<bool> checks;
    const ResultListModel& model = window.ModelOf(list);
    for (int row = 0; row < model.Count(); ++row)
        checks.push_back(model.Entry(row).checked);
    return checks;
}

std::vector<std::string> ResultsWindowTest::Names(ResultListView* list) const
{
    std::vector<std::string> names;
    const ResultListModel& model = window.ModelOf(list);
    for (int row = 0; row < model.Count(); ++row)
        names.push_back(QFileInfo(QFile::decodeName(model.Entry(row).path)).fileName().toStdString());
    return names;
}

std::vector<std::string> ResultsWindowTest::Trashed() const
{
    std::vector<std::string> names;
    // A missing files folder means nothing was trashed yet. Returning here keeps
    // directory_iterator from throwing on a folder that does not exist.
    if (!PathExists(TrashFolder() + "/files"))
        return names;
    for (const auto& entry : std::filesystem::directory_iterator(TrashFolder() + "/files"))
        names.push_back(entry.path().filename().string());
    // Sorted because directory iteration order is unspecified.
    std::sort(names.begin(), names.end());
    return names;
}

void ResultsWindowTest::Reset(const std::vector<int>& groups, bool confirm)
{
    // The whole test Trash goes. ClearLists runs before PublishGroups so rows and group numbers
    // start from scratch, and the confirmation box is set after the window is shown.
    std::filesystem::remove_all(TrashFolder());
    window.ClearLists();
    PublishGroups(groups);
    ShowWindow();
    Control<QCheckBox>("cbSC")->setChecked(confirm);
}
