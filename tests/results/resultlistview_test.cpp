// The results lists move and look as one-level lists do, whatever view
// draws them: keys move by whole rows, and every row is as tall as its
// content asks.
#include "results/gridlinedelegate.h"
#include "tests/results/results_window.h"

#include <QScrollBar>
#include <QTest>
#include <QTreeView>

#include <vector>

namespace {

struct Key {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

struct MoveCase {
    const char* what;
    // The row clicked first; none (-1) leaves no current row, as a command
    // that removes the selected entry does.
    int clickedRow;
    std::vector<Key> keys;
    // Where the current row ends: counted from the last row or the first,
    // plus whole pages of the rows the list shows.
    bool fromLast;
    int offset;
    int pages;
};

TEST_F(ResultsWindowTest, KeysMoveTheSelectionByWholeRows)
{
    PublishGroups(std::vector<int>(40, 2));
    ShowWindow();
    identical->setFocus();
    const int last = window.ModelOf(identical).Count() - 1;
    const int page = identical->viewport()->height() / identical->rowHeight(0);
    ASSERT_GT(last, 2 * page) << "the list must be longer than two pages";

    const MoveCase cases[] = {
        {"Down", 3, {{Qt::Key_Down}}, false, 4, 0},
        {"Up", 3, {{Qt::Key_Up}}, false, 2, 0},
        {"Up on the first row", 0, {{Qt::Key_Up}}, false, 0, 0},
        {"Home", 5, {{Qt::Key_Home}}, false, 0, 0},
        {"End", 5, {{Qt::Key_End}}, true, 0, 0},
        {"Down on the last row", 5, {{Qt::Key_End}, {Qt::Key_Down}}, true, 0, 0},
        {"Control+Home", 5, {{Qt::Key_End}, {Qt::Key_Home, Qt::ControlModifier}}, false, 0, 0},
        {"Control+End", 5, {{Qt::Key_End, Qt::ControlModifier}}, true, 0, 0},
        {"Page Down", 0, {{Qt::Key_PageDown}}, false, 0, 1},
        {"Page Down twice", 0, {{Qt::Key_PageDown}, {Qt::Key_PageDown}}, false, 0, 2},
        {"Page Up from the end", 5, {{Qt::Key_End}, {Qt::Key_Up}, {Qt::Key_PageUp}}, true, -1, -1},
        {"Left and Right stay on the row", 5, {{Qt::Key_Right}, {Qt::Key_Left}, {Qt::Key_Right}}, false, 5, 0},
        {"Tab leaves the row alone", 5, {{Qt::Key_Tab}}, false, 5, 0},
        {"Right without a current row", -1, {{Qt::Key_Right}}, false, 0, 0},
        {"End without a current row", -1, {{Qt::Key_End}}, false, 0, 0},
        {"Down without a current row", -1, {{Qt::Key_Down}}, false, 0, 0},
    };
    for (const MoveCase& c : cases) {
        identical->scrollToTop();
        identical->setFocus();
        if (c.clickedRow >= 0)
            Click(identical, c.clickedRow);
        else
            identical->selectionModel()->clear();
        const int column = c.clickedRow >= 0 ? identical->currentIndex().column() : 0;
        for (const Key& key : c.keys) {
            identical->setFocus();
            QTest::keyClick(identical, key.key, key.modifiers);
        }
        const int expected = (c.fromLast ? last : 0) + c.offset + c.pages * page;
        EXPECT_EQ(identical->currentIndex().row(), expected) << c.what;
        EXPECT_EQ(SelectedRow(identical), expected) << c.what;
        EXPECT_EQ(identical->currentIndex().column(), column) << c.what << ": the current column stays";
        EXPECT_EQ(identical->horizontalScrollBar()->value(), 0) << c.what;
    }
}

// The height a one-level list of uniform rows gives the rows of model.
int ListRowHeight(ResultListModel& model, const QWidget& like)
{
    QTreeView list;
    list.setFont(like.font());
    list.setRootIsDecorated(false);
    list.setUniformRowHeights(true);
    list.setItemDelegate(new GridLineDelegate(&list));
    list.setModel(&model);
    list.resize(like.size());
    list.show();
    if (!QTest::qWaitForWindowExposed(&list))
        return 0;
    return list.visualRect(model.index(0, 0)).height();
}

// A list of uniform rows: each as tall as the first row's content, in both
// lists, also once a list is emptied and filled again.
TEST_F(ResultsWindowTest, EveryRowIsAsTallAsItsContent)
{
    PublishGroups({2, 3});
    PublishEmptyFiles(3);
    ShowWindow();
    for (int round = 0; round < 2; ++round) {
        for (ResultListView* list : {identical, empty}) {
            const int rows = window.ModelOf(list).Count();
            ASSERT_GT(rows, 1);
            const int height = ListRowHeight(window.ModelOf(list), *list);
            EXPECT_GT(height, 0);
            for (const int row : {0, 1, rows - 1})
                EXPECT_EQ(list->rowHeight(row), height) << "round " << round << ", row " << row;
            // No row header takes room before the first column.
            EXPECT_EQ(list->visualRect(window.ModelOf(list).index(0, 0)).left(), 0);
            EXPECT_EQ(list->viewport()->geometry().left(), list->frameWidth());
        }
        window.ClearLists();
        PublishGroups({3, 2, 2});
        PublishEmptyFiles(2);
        // The shown window lists what is published within 50 ms.
        ASSERT_TRUE(QTest::qWaitFor([this] {
            return window.ModelOf(empty).rowCount() == window.ModelOf(empty).Count();
        }));
    }
}

}  // namespace
