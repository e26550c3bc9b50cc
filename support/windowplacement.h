// Where a window appears when it is shown.
#pragma once

class QRect;
class QWidget;

// Moves window, frame included, so that its centre is area's centre.
void CentreWindow(QWidget& window, const QRect& area);
