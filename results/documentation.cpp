/*
 * Prefers the README installed relative to the program's folder, and otherwise returns the path
 * compiled in as SAMEFOLD_SOURCE_README.
 */
#include "results/documentation.h"

#include <QDir>
#include <QFileInfo>

QString DocumentationFile(const QString& binDir)
{
    const QString installed = QDir::cleanPath(binDir + QStringLiteral("/../share/doc/samefold/README.md"));
    if (QFileInfo(installed).isFile())
        return installed;
    return QStringLiteral(SAMEFOLD_SOURCE_README);
}
