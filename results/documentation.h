// Where the program's own documentation, its README, lies. The program has
// no web site: the about box's links open this file.
#pragma once

#include <QString>

// binDir: the folder of the running program. An installed program finds the
// file installed beside it (<binDir>/../share/doc/samefold/README.md); one
// run from its build folder finds the source tree's.
QString DocumentationFile(const QString& binDir);
