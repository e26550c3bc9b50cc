/*
 * Makes a QTableView act as a flat list. It hides the row header and grid, gives every row the
 * height the first row asks for, turns Home, End, Left and Right into list-style moves, and paints
 * a focus frame across the whole current row after the normal paint. The row height is taken when
 * a model with rows is set and again when rows arrive in an empty model.
 */
#include "results/resultlistview.h"

#include "results/gridlinedelegate.h"

#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionFocusRect>

ResultListView::ResultListView(QWidget* parent) : QTableView(parent)
{
    setShowGrid(false);
    setWordWrap(false);
    setTabKeyNavigation(false);
    setCornerButtonEnabled(false);
    setHorizontalScrollMode(ScrollPerPixel);
    setItemDelegate(new GridLineDelegate(this));

    QHeaderView* rows = verticalHeader();
    rows->hide();
    // Fixed sections are never measured one by one. Every row uses the default size that
    // TakeRowHeightOfFirstRow sets.
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setMinimumSectionSize(1);

    QHeaderView* columns = horizontalHeader();
    columns->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    columns->setHighlightSections(false);
    columns->setSectionsClickable(false);
}

QModelIndex ResultListView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex current = currentIndex();
    // Without a current row every key starts at the first row, as the table
    // does already.
    if (!current.isValid())
        return QTableView::moveCursor(cursorAction, modifiers);
    const int rows = model()->rowCount(rootIndex());
    switch (cursorAction) {
    case MoveHome:
        return model()->index(0, current.column(), rootIndex());
    case MoveEnd:
        // The current index is valid here, so rows is at least 1.
        return model()->index(rows - 1, current.column(), rootIndex());
    case MoveLeft:
    case MoveRight: {
        // Rows are selected whole: sideways keys scroll instead of moving
        // between cells.
        QScrollBar* sideways = horizontalScrollBar();
        // The scroll bar clamps the value. For example, a value of 40 with a step of 20 goes to 20
        // on Left.
        sideways->setValue(sideways->value()
                           + (cursorAction == MoveLeft ? -sideways->singleStep() : sideways->singleStep()));
        return current;
    }
    default:
        return QTableView::moveCursor(cursorAction, modifiers);
    }
}

void ResultListView::setModel(QAbstractItemModel* model)
{
    QTableView::setModel(model);
    if (model != nullptr && model->rowCount(rootIndex()) > 0)
        TakeRowHeightOfFirstRow();
}

void ResultListView::rowsInserted(const QModelIndex& parent, int start, int end)
{
    // The model already counts the new rows here, so equality means it was empty before. For
    // example, inserting rows 0 to 9 into an empty model gives 10 == 10.
    const bool wasEmpty = model()->rowCount(parent) == end - start + 1;
    QTableView::rowsInserted(parent, start, end);
    if (wasEmpty)
        TakeRowHeightOfFirstRow();
}

void ResultListView::TakeRowHeightOfFirstRow()
{
    const int height = sizeHintForRow(0);
    // The size is set only when it differs, sparing a relayout on every batch.
    if (height > 0 && height != verticalHeader()->defaultSectionSize())
        verticalHeader()->setDefaultSectionSize(height);
}

void ResultListView::paintEvent(QPaintEvent* event)
{
    QTableView::paintEvent(event);
    // Drawn after the cells so the frame lies on top of them.
    DrawFocusOfCurrentRow();
}

void ResultListView::DrawFocusOfCurrentRow()
{
    const QModelIndex current = currentIndex();
    if (!current.isValid() || !(hasFocus() || viewport()->hasFocus()))
        return;
    QStyleOptionViewItem row;
    initViewItemOption(&row);
    QStyleOptionFocusRect focus;
    // Copies just the base QStyleOption part of the item option.
    focus.QStyleOption::operator=(row);
    focus.state |= QStyle::State_KeyboardFocusChange;
    const QPalette::ColorGroup group = isEnabled() ? QPalette::Normal : QPalette::Disabled;
    const bool selected = selectionModel() != nullptr && selectionModel()->isSelected(current);
    // Matches the background the row shows, so the frame contrasts with it.
    focus.backgroundColor = row.palette.color(group, selected ? QPalette::Highlight : QPalette::Window);
    // Starts at -horizontalOffset and spans the header's full length, so the frame scrolls with
    // the row and covers every column.
    focus.rect = QRect(-horizontalOffset(), rowViewportPosition(current.row()), horizontalHeader()->length(),
                       rowHeight(current.row()));
    QPainter painter(viewport());
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
}
