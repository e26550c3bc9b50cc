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

// How many folders on its way down the walk holds open at most, two
// descriptors each: enough for nearly every tree to need no reopening, few
// beside the soft open-file limit.
constexpr std::size_t openLevels = 64;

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
    const StepResult walked = WalkTree(number, prefix, ahead);
    levels.clear();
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

bool FolderWalk::IsIgnored(const WIN32_FIND_DATAA& entry) const
{
    for (const FileNumber& ignored : settings.IgnoredFiles) {
        if (ignored.second == entry.ullFileId && ignored.first == entry.ullVolumeId)
            return true;
    }
    return false;
}

bool FolderWalk::AcceptsFile(const WIN32_FIND_DATAA& entry, std::uint64_t size)
{
    if ((entry.dwFileAttributes & FILE_ATTRIBUTE_SYSTEM) || IsIgnored(entry))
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

platform::HandOver FolderWalk::DescribeAhead()
{
    if (!HasSecondCore())
        return nullptr;
    return [this](std::function<void()> work) { describer.Give(std::move(work)); };
}

const platform::Folder& FolderWalk::FolderAt(std::size_t level) const
{
    return level == 0 ? roots.Folder(walkedRoot) : levels[level].Folder;
}

bool FolderWalk::Enter(platform::Folder folder, std::string path, FileNumber identity, WalkAhead& ahead)
{
    levels.push_back(Level{std::move(folder), nullptr, std::move(path), identity});
    Level& level = levels.back();
    level.Entries = std::make_unique<platform::FolderEntries>(FolderAt(levels.size() - 1), level.Path, DescribeAhead());
    if (!level.Entries->IsOpen()) {
        SkipFolder(level.Path);
        levels.pop_back();
        return false;
    }
    ahead.Entered(level.Path);
    if (levels.size() - firstOpen > openLevels) {
        Level& farthest = levels[firstOpen++];
        farthest.Entries->SetAside();
        farthest.Folder = platform::Folder();
    }
    return true;
}

bool FolderWalk::Resume(std::size_t level)
{
    Level& resumed = levels[level];
    if (level > 0) {
        const platform::Folder& below = levels[level + 1].Folder;
        if (below.IsOpen())
            resumed.Folder = below.OpenParent(resumed.Identity.first, resumed.Identity.second);
        // The folder below may have moved elsewhere since the walk came
        // down: then the way from the root is taken.
        if (!resumed.Folder.IsOpen()) {
            const std::string& prefix = levels.front().Path;
            resumed.Folder = roots.Folder(walkedRoot).OpenBelow(
                resumed.Path.substr(prefix.size(), resumed.Path.size() - prefix.size() - 1), resumed.Identity.first,
                resumed.Identity.second);
        }
        if (!resumed.Folder.IsOpen())
            return false;
    }
    return resumed.Entries->Resume(FolderAt(level));
}

void FolderWalk::Leave()
{
    for (;;) {
        const std::size_t left = levels.size() - 1;
        if (left == 0 || left - 1 >= firstOpen) {
            levels.pop_back();
            return;
        }
        // The folder above was set aside: it is opened again while the one
        // left, the way back to it, is still open.
        const std::size_t above = left - 1;
        const bool resumed = Resume(above);
        levels.pop_back();
        firstOpen = above;
        if (resumed)
            return;
        // What is left of it cannot be read: the walk goes on above it.
        SkipFolder(levels[above].Path);
    }
}

StepResult FolderWalk::WalkTree(std::uint32_t root, const std::string& prefix, WalkAhead& ahead)
{
    walkedRoot = root;
    levels.clear();
    firstOpen = 0;
    const platform::Folder& rootFolder = roots.Folder(root);
    if (!Enter(platform::Folder(), prefix, FileNumber(rootFolder.VolumeId(), rootFolder.FileId()), ahead))
        return StepResult::Completed;
    WIN32_FIND_DATAA entry;
    while (!levels.empty()) {
        if (!levels.back().Entries->Next(entry)) {
            if (GetLastError() != ERROR_NO_MORE_FILES)
                SkipFolder(levels.back().Path);
            Leave();
            continue;
        }
        // Looked for at every entry: a walk that accepts no file still stops.
        WaitWhilePaused();
        if (StopRequested)
            return StepResult::Stopped;
        const std::string fullPath = levels.back().Path + entry.cFileName;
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
            platform::Folder child = FolderAt(levels.size() - 1).OpenChild(entry, fullPath);
            if (!child.IsOpen()) {
                SkipFolder(fullPath);
                continue;
            }
            Enter(std::move(child), fullPath + '/', FileNumber(entry.ullVolumeId, entry.ullFileId), ahead);
            continue;
        }
        if (AcceptsFile(entry, SizeOf(entry)) && !AddRecord(fullPath, entry, root))
            return StepResult::Failed;
    }
    return StepResult::Completed;
}
