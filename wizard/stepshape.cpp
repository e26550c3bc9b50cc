#include "wizard/stepshape.h"

#include <QPainter>

StepShape::StepShape(QWidget* parent) : QWidget(parent)
{
}

void StepShape::SetPenWidth(int width)
{
    if (width == penWidth)
        return;
    penWidth = width;
    update();
}

void StepShape::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(penColor, penWidth));
    painter.setBrush(Qt::white);
    // The outline is drawn centred on the edge: keep all of it inside.
    const qreal inset = penWidth / 2.0;
    painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), 8, 8);
}
