// The program's own icon, drawn as a picture that scales: every window
// carries it, and the quick introduction and the about box show it.
#pragma once

#include <QIcon>

QIcon ProgramIcon();
