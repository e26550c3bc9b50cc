/*
 * Loads the icon from a Qt resource path as a scalable SVG picture.
 */
#include "results/programicon.h"

#include <QString>

QIcon ProgramIcon()
{
    return QIcon(QStringLiteral(":/icons/samefold.svg"));
}
