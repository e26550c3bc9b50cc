// The view of a results list: a table that looks and answers like a
// one-level tree list (rows selected whole, no grid or row header, Home and
// End to the first and last row, Left and Right scrolling sideways), because
// a tree view keeps a layout item for every row, some 40 bytes each, and a
// table keeps only the row header's 8.
#pragma once

#include <QTableView>

class ResultListView : public QTableView {
    Q_OBJECT

public:
    explicit ResultListView(QWidget* parent = nullptr);

    // The column header, under the name a tree list gives it.
    QHeaderView* header() const { return horizontalHeader(); }

    void setModel(QAbstractItemModel* model) override;

protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void rowsInserted(const QModelIndex& parent, int start, int end) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // The keyboard focus frames the current row across every column, as a
    // list's does; the cells themselves show none (see GridLineDelegate).
    void DrawFocusOfCurrentRow();
    // Every row takes the height the first row asks for, as in a list of
    // uniform rows; the others are never measured.
    void TakeRowHeightOfFirstRow();
};
