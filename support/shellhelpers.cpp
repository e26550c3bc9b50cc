#include "support/shellhelpers.h"

#include "platform/findfile.h"

#include <QByteArray>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDesktopServices>
#include <QFile>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QUrl>

namespace {

// The shell answers only for what exists: it is not asked to work from the
// name alone.
bool Exists(const char* path)
{
    return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

// Built from the bytes, so that a name which is not valid text still reaches
// the opener unchanged.
QUrl FileUrl(const QByteArray& path)
{
    return QUrl::fromEncoded("file://" + path.toPercentEncoding("/"));
}

QMimeType TypeByName(const QString& name)
{
    return QMimeDatabase().mimeTypeForFile(name, QMimeDatabase::MatchExtension);
}

// The theme's icon for the type, else its generic one, else fallback.
QIcon IconOfType(const QMimeType& type, const QIcon& fallback)
{
    return QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName(), fallback));
}

// The comment ("PNG image"), or the type's name where it has none.
QString TypeText(const QMimeType& type)
{
    return type.comment().isEmpty() ? type.name() : type.comment();
}

QByteArray FolderOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash <= 0 ? QByteArray("/") : path.left(slash);
}

}  // namespace

bool BrowseForFolder(HWND owner, const char* title, bool allowNewFolder, UINT flags, AStr& path)
{
    if (!allowNewFolder)
        flags |= BIF_NONEWFOLDERBUTTON;
    const std::optional<std::string> chosen = ShowFolderBrowser(owner, title, flags);
    path.Assign(chosen ? chosen->c_str() : "");
    return chosen && !chosen->empty();
}

QIcon FileIcon(const char* path, bool small)
{
    if (!Exists(path))
        return QIcon();
    const QIcon icon
        = IconOfType(TypeByName(QFile::decodeName(path)), QFileIconProvider().icon(QAbstractFileIconProvider::File));
    const int side = small ? 16 : 32;
    return QIcon(icon.pixmap(side, side));
}

AStr FileTypeName(const char* path)
{
    if (!Exists(path))
        return AStr();
    return AStr(TypeByName(QFile::decodeName(path)).comment().toLocal8Bit().constData());
}

NameOnlyIconProvider::NameOnlyIconProvider()
{
    // A folder's own icon would be read from a file inside it.
    setOptions(DontUseCustomDirectoryIcons);
}

QIcon NameOnlyIconProvider::icon(const QFileInfo& info) const
{
    if (info.isRoot())
        return icon(Drive);
    if (info.isDir())
        return icon(Folder);
    // FIFOs, sockets and devices get the plain file icon: they are never
    // opened.
    if (!info.isFile())
        return icon(File);
    return IconOfType(TypeByName(info.fileName()), icon(File));
}

QString NameOnlyIconProvider::type(const QFileInfo& info) const
{
    // Only a file's type would be read from its contents; the others' come
    // from what they are.
    if (!info.isFile())
        return QFileIconProvider::type(info);
    return TypeText(TypeByName(info.fileName()));
}

void OpenWithShell(const char* path)
{
    QDesktopServices::openUrl(FileUrl(path));
}

void ShowInFileManager(const char* path)
{
    const QByteArray file(path);
    const auto openFolder = [file] { QDesktopServices::openUrl(FileUrl(FolderOf(file))); };
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        openFolder();
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.FileManager1"),
                                                       QStringLiteral("/org/freedesktop/FileManager1"),
                                                       QStringLiteral("org.freedesktop.FileManager1"),
                                                       QStringLiteral("ShowItems"));
    call << QStringList{QString::fromLatin1(FileUrl(file).toEncoded())} << QString();
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [watcher, openFolder] {
        if (watcher->isError())
            openFolder();
        watcher->deleteLater();
    });
}

bool IsExistingFile(const char* path)
{
    const DWORD attributes = GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}
