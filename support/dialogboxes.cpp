/*
 * Shows the platform layer's message boxes, folder browser and save dialog as Qt widgets once
 * InstallDialogBoxes has registered the handlers. A message box's type bits pick its icon and
 * buttons, and the pressed button is mapped back to a message box answer. Calls from other threads
 * are carried to the application's thread. Both file dialogs come from MakeFileDialog, and Chosen
 * runs either one and returns the confirmed path.
 */
#include "support/dialogboxes.h"

#include "platform/folderbrowser.h"
#include "platform/messagebox.h"
#include "support/shellhelpers.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QThread>
#include <QToolButton>
#include <QWidget>

namespace {

QMessageBox::Icon IconFor(UINT type)
{
    // Only the icon bits count; any icon not listed shows none.
    switch (type & MB_ICONMASK) {
    case MB_ICONERROR:
        return QMessageBox::Critical;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    case MB_ICONWARNING:
        return QMessageBox::Warning;
    case MB_ICONINFORMATION:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

int ShowDialogBox(HWND owner, const char* text, const char* caption, UINT type)
{
    QMessageBox box(IconFor(type), QString::fromLocal8Bit(caption), QString::fromLocal8Bit(text),
                    QMessageBox::NoButton, reinterpret_cast<QWidget*>(owner));
    // Any type other than these three, plain MB_OK included, gets an OK button alone.
    switch (type & MB_TYPEMASK) {
    case MB_YESNO:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        // With no Cancel button, Escape answers No.
        box.setEscapeButton(QMessageBox::No);
        break;
    case MB_OKCANCEL:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    case MB_YESNOCANCEL:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    default:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    }
    // Any result other than Yes, No or Cancel answers IDOK.
    switch (box.exec()) {
    case QMessageBox::Yes:
        return IDYES;
    case QMessageBox::No:
        return IDNO;
    case QMessageBox::Cancel:
        return IDCANCEL;
    default:
        return IDOK;
    }
}

int ShowOnInterfaceThread(HWND owner, const char* text, const char* caption, UINT type)
{
    QCoreApplication* application = QCoreApplication::instance();
    // Without an application object, or when already on its thread, the box is shown directly.
    if (application == nullptr || QThread::currentThread() == application->thread())
        return ShowDialogBox(owner, text, caption, type);
    int answer = IDCANCEL;
    // The blocking connection runs the box on the application's thread and returns only once it
    // has closed, so the lambda can capture locals by reference; answer stays IDCANCEL if the call
    // does not run.
    QMetaObject::invokeMethod(
        application, [&] { answer = ShowDialogBox(owner, text, caption, type); }, Qt::BlockingQueuedConnection);
    return answer;
}

// One icon provider for every file dialog, for the program's whole life: a
// dialog does not own it and may be torn down at the very end.
NameOnlyIconProvider* FileDialogIcons()
{
    static NameOnlyIconProvider* const icons = new NameOnlyIconProvider();
    return icons;
}

// The toolkit's own dialog, whatever the desktop, so that what follows holds
// everywhere.
std::unique_ptr<QFileDialog> MakeFileDialog(HWND owner, const char* title)
{
    auto dialog = std::make_unique<QFileDialog>(reinterpret_cast<QWidget*>(owner), QString::fromLocal8Bit(title));
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setIconProvider(FileDialogIcons());
    return dialog;
}

// The dialog offers a new folder through a tool button, and through its
// context menu while that button shows.
void HideNewFolder(QFileDialog& dialog)
{
    if (auto* button = dialog.findChild<QToolButton*>(QStringLiteral("newFolderButton")))
        button->hide();
}

// The path the person confirmed, as the exact bytes of its name.
std::optional<std::string> Chosen(QFileDialog& dialog)
{
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return QFile::encodeName(dialog.selectedFiles().first()).toStdString();
}

std::optional<std::string> ShowFolderDialog(HWND owner, const char* title, UINT flags)
{
    // The dialog lives until the end of this statement, after Chosen has read its result.
    return Chosen(*MakeFolderDialog(owner, title, flags));
}

// "description|pattern|description|pattern" as Qt's "description (pattern)".
QStringList NameFilters(const std::string& filter)
{
    const QStringList parts = QString::fromLocal8Bit(filter.c_str()).split(QLatin1Char('|'));
    QStringList filters;
    // Pieces are taken in pairs, so a trailing description without a pattern is dropped:
    // "CSV|*.csv|All" gives only "CSV (*.csv)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        filters.append(parts[i] + QStringLiteral(" (") + parts[i + 1] + QLatin1Char(')'));
    return filters;
}

std::optional<std::string> ShowSaveFileDialog(const SaveDialogRequest& request)
{
    return Chosen(*MakeSaveFileDialog(request));
}

}  // namespace

void InstallDialogBoxes()
{
    // From here on the platform's boxes and dialogs go through this file's handlers.
    SetMessageBoxHandler(ShowOnInterfaceThread);
    SetFolderBrowserHandler(ShowFolderDialog);
    SetSaveDialogHandler(ShowSaveFileDialog);
}

std::unique_ptr<QFileDialog> MakeFolderDialog(HWND owner, const char* title, UINT flags)
{
    std::unique_ptr<QFileDialog> dialog = MakeFileDialog(owner, title);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    dialog->setDirectory(QDir::homePath());
    // The ReadOnly option and the hidden button together take away both ways of making a folder.
    if ((flags & BIF_NONEWFOLDERBUTTON) != 0) {
        dialog->setOption(QFileDialog::ReadOnly);
        HideNewFolder(*dialog);
    }
    return dialog;
}

std::unique_ptr<QFileDialog> MakeSaveFileDialog(const SaveDialogRequest& request)
{
    std::unique_ptr<QFileDialog> dialog = MakeFileDialog(request.Owner, "");
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilters(NameFilters(request.Filter));
    // The option is the inverse of the request: OverwritePrompt false turns off Qt's overwrite
    // confirmation.
    dialog->setOption(QFileDialog::DontConfirmOverwrite, !request.OverwritePrompt);
    if (!request.FileName.empty())
        dialog->selectFile(QFile::decodeName(request.FileName.c_str()));
    return dialog;
}
