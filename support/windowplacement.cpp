/*
 * Centres a window, frame included, on an area by moving its top-left corner.
 */
#include "support/windowplacement.h"

#include <QRect>
#include <QWidget>

void CentreWindow(QWidget& window, const QRect& area)
{
    // The frame geometry counts title bar and borders, unlike the client geometry.
    QRect frame = window.frameGeometry();
    frame.moveCenter(area.center());
    window.move(frame.topLeft());
}
