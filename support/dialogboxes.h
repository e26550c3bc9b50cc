// The desktop program's message boxes and file dialogs: installs the
// handlers that show every box, the folder browser and the save dialog as
// dialogs on the user-interface thread.
#pragma once

#include "platform/savedialog.h"
#include "platform/wintypes.h"

#include <memory>

class QFileDialog;

// Boxes asked for from another thread are shown on the user-interface thread
// while the asking thread waits for the answer.
void InstallDialogBoxes();

// The folder browser as the program shows it: folders only, starting in the
// home folder, with no way to make a folder when flags hold
// BIF_NONEWFOLDERBUTTON. Like the save dialog, it tells icons and types from
// names alone, so no folder it shows can stall it.
std::unique_ptr<QFileDialog> MakeFolderDialog(HWND owner, const char* title, UINT flags);

// The save dialog as the program shows it for request.
std::unique_ptr<QFileDialog> MakeSaveFileDialog(const SaveDialogRequest& request);
