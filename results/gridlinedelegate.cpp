/*
 * Paints each cell through the base delegate with its focus state cleared, then draws a light grey
 * line along the cell's bottom and right edges.
 */
#include "results/gridlinedelegate.h"

#include <QPainter>

void GridLineDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem unfocused(option);
    unfocused.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, unfocused, index);
    // Saving and restoring keeps the grey pen from reaching later painting with this painter.
    painter->save();
    painter->setPen(QColor(224, 224, 224));
    const QRect cell = option.rect;
    painter->drawLine(cell.bottomLeft(), cell.bottomRight());
    painter->drawLine(cell.topRight(), cell.bottomRight());
    painter->restore();
}
