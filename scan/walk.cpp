#include "scan/walk.h"

#include "platform/lasterror.h"
#include "scan/filelist.h"
#include "scan/scanstate.h"
#include "support/boxes.h"

#include <array>
#include <string_view>

namespace {

// The installed system's folders directly under "/": what ExcludeSystem
// keeps out, by the exact full path.
constexpr std::array<std::string_view, 12> systemFolders = {
    "/bin", "/boot", "/etc", "/lib", "/lib32", "/lib64", "/libx32", "/opt", "/sbin", "/snap", "/usr", "/var",
};

bool IsSystemFolder(const std::string& fullPath)
{
    for (std::string_view folder : systemFolders) {
        if (fullPath == folder)
            return true;
    }
    return false;
}

std::uint64_t SizeOf(const WIN32_FIND_DATAA& entry)
{
    return static_cast<std::uint64_t>(entry.nFileSizeHigh) << 32 | entry.nFileSizeLow;
}

}  // namespace

FolderWalk::FolderWalk(const ScanSettings& scanSettings, AFile& fileList, std::string windowsFolder,
                       ScanRoots& scanRoots, ScanHost& scanHost)
    : settings(scanSettings), list(fileList), windowsDir(std::move(windowsFolder)), roots(scanRoots), host(scanHost)
{
}

void FolderWalk::SkipFolder(const std::string& path)
{
    // A folder is named without the "/" its path carries during the walk.
    const std::string_view name = path.size() > 1 && path.back() == '/' ? std::string_view(path).substr(0, path.size() - 1)
                                                                         : std::string_view(path);
    host.Skipped(Skip::UnreadableFolder, name, platform::LastErrorReason());
}

StepResult FolderWalk::WalkRoot(const std::string& root)
{
    if (root.empty()) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        SkipFolder(root);
        return StepResult::Completed;
    }
    platform::Folder folder = platform::Folder::Open(root);
    if (!folder.IsOpen()) {
        SkipFolder(root);
        return StepResult::Completed;
    }
    if (!enteredFolders.emplace(folder.VolumeId(), folder.FileId()).second)
        return StepResult::Completed;
    std::string prefix = root.back() == '/' ? root : root + '/';
    const std::uint32_t number = roots.Add(prefix, std::move(folder));
    WalkAhead ahead(roots.Folder(number), prefix);
    const StepResult walked = WalkFolder(roots.Folder(number), prefix, number, ahead);
    // Whatever ended the walk, the records taken so far are in the list.
    if (walked != StepResult::Failed && !list.Flush()) {
        ReportUnwritableList();
        return StepResult::Failed;
    }
    return walked;
}

void FolderWalk::ReportUnwritableList()
{
    FilesCounter = list.Written();
    ErrorBox("Can't write data to temp file. Please, restart the application and try again.", "Samefold");
}

bool FolderWalk::IsExcludedFolder(const std::string& fullPath) const
{
    if (fullPath.size() == windowsDir.size() && fullPath == windowsDir)
        return true;
    return settings.ExcludeSystem && IsSystemFolder(fullPath);
}

bool FolderWalk::AcceptsFile(const WIN32_FIND_DATAA& entry, std::uint64_t size)
{
    if (entry.dwFileAttributes & FILE_ATTRIBUTE_SYSTEM)
        return false;
    if (settings.ExcludeTemp && (entry.dwFileAttributes & FILE_ATTRIBUTE_TEMPORARY))
        return false;
    if (settings.MinSize > size || (settings.MaxSize != 0 && settings.MaxSize < size))
        return false;
    // A file with one name can be met only once; one with several only once
    // under the first name met.
    return entry.nNumberOfLinks <= 1 || listedLinkedFiles.emplace(entry.ullVolumeId, entry.ullFileId).second;
}

bool FolderWalk::AddRecord(const std::string& fullPath, const WIN32_FIND_DATAA& entry, std::uint32_t root)
{
    const FileRecord record{SizeOf(entry), FilesCounter, root, IdentityOf(entry), fullPath};
    if (!list.Add(record)) {
        ReportUnwritableList();
        return false;
    }
    ++FilesCounter;
    return true;
}

StepResult FolderWalk::WalkFolder(const platform::Folder& folder, const std::string& path, std::uint32_t root,
                                  WalkAhead& ahead)
{
    platform::FolderEntries entries(folder, path);
    if (!entries.IsOpen()) {
        SkipFolder(path);
        return StepResult::Completed;
    }
    ahead.Entered(path);
    WIN32_FIND_DATAA entry;
    while (entries.Next(entry)) {
        // Looked for at every entry: a walk that accepts no file still stops.
        WaitWhilePaused();
        if (StopRequested)
            return StepResult::Stopped;
        const std::string fullPath = path + entry.cFileName;
        // Longer paths can be neither listed nor opened.
        const DWORD attributes = entry.dwFileAttributes;
        if (fullPath.size() > MaxRecordPath) {
            host.Skipped((attributes & FILE_ATTRIBUTE_DIRECTORY) ? Skip::UnreadableFolder : Skip::UnreadableFile,
                         fullPath, "File name too long");
            continue;
        }
        if ((attributes & FILE_ATTRIBUTE_DIRECTORY) && !(attributes & FILE_ATTRIBUTE_SYSTEM)) {
            if (IsExcludedFolder(fullPath) || !enteredFolders.emplace(entry.ullVolumeId, entry.ullFileId).second)
                continue;
            const platform::Folder child = folder.OpenChild(entry, fullPath);
            if (!child.IsOpen()) {
                SkipFolder(fullPath);
                continue;
            }
            const StepResult walked = WalkFolder(child, fullPath + '/', root, ahead);
            if (walked != StepResult::Completed)
                return walked;
            continue;
        }
        if (AcceptsFile(entry, SizeOf(entry)) && !AddRecord(fullPath, entry, root))
            return StepResult::Failed;
    }
    if (GetLastError() != ERROR_NO_MORE_FILES)
        SkipFolder(path);
    return StepResult::Completed;
}
