// The save dialog: the counterpart of GetSaveFileNameA. Like message boxes,
// it goes to whatever handler the program installed (a dialog in the desktop
// program, a responder in tests), so this layer needs no user-interface
// toolkit.
#pragma once

#include "platform/wintypes.h"

#include <functional>
#include <optional>
#include <string>

struct SaveDialogRequest {
    HWND Owner = nullptr;
    // Pairs of description and pattern, separated by '|': "*.CSV|*.csv".
    std::string Filter;
    // The name proposed: the one chosen last time, or empty.
    std::string FileName;
    // Ask before the chosen name replaces an existing file.
    bool OverwritePrompt = true;
};

// The chosen file's full path (its exact bytes), or nothing on cancel.
using SaveDialogHandler = std::function<std::optional<std::string>(const SaveDialogRequest& request)>;

// Shows the modal save dialog through the installed handler.
std::optional<std::string> ShowSaveDialog(const SaveDialogRequest& request);

// Installs the handler that answers every save dialog from now on and
// returns the one it replaces. An empty handler restores the default, which
// cancels.
SaveDialogHandler SetSaveDialogHandler(SaveDialogHandler handler);
