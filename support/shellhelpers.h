// Shell functions: the folder browser, a file's icon and type name, opening a
// file with its associated program, and whether a path names a file. None of
// them reports a failure: the result says everything. Paths are the exact
// bytes of the file's name.
#pragma once

#include "platform/folderbrowser.h"
#include "support/astr.h"

#include <QFileIconProvider>
#include <QIcon>

// True, with the chosen folder's full path, when the user confirmed a folder;
// false (and an empty path) on cancel. Without allowNewFolder the browser
// offers no way to make a folder (BIF_NONEWFOLDERBUTTON joins the flags).
bool BrowseForFolder(HWND owner, const char* title, bool allowNewFolder, UINT flags, AStr& path);

// The file's icon (16 pixels when small, else 32); a null icon when the path
// names nothing. Like the type name, it comes from the name alone: looking
// at a file must not read it (which would change its access time).
QIcon FileIcon(const char* path, bool small);

// The type name of the file ("PNG image"), from its name's extension; empty
// when the path names nothing.
AStr FileTypeName(const char* path);

// The icons and type names a file dialog shows, told from names alone as
// FileIcon and FileTypeName tell them: a dialog that opened files to learn
// their types would hang the program on a FIFO, on /proc/kmsg or on a share
// that does not answer.
class NameOnlyIconProvider : public QFileIconProvider {
public:
    NameOnlyIconProvider();
    using QFileIconProvider::icon;
    QIcon icon(const QFileInfo& info) const override;
    QString type(const QFileInfo& info) const override;
};

// Opens the file with its associated program; the outcome is not examined.
// The path reaches the opener as a URL of its exact bytes: no shell reads it.
void OpenWithShell(const char* path);

// Shows the file selected in the person's file manager (the freedesktop
// FileManager1 call); where none answers, its folder opens with the desktop's
// default handler. Nothing is reported and nothing waits for the answer.
void ShowInFileManager(const char* path);

// True when the path names something that is not a folder; a symbolic link
// is not followed.
bool IsExistingFile(const char* path);
