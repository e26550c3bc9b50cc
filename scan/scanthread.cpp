#include "scan/scanthread.h"

#include "platform/sysinfo.h"
#include "platform/tempfiles.h"
#include "scan/compare.h"
#include "scan/filelist.h"
#include "scan/roots.h"
#include "scan/scanstate.h"
#include "scan/sizeindex.h"
#include "scan/walk.h"
#include "support/afile.h"
#include "support/boxes.h"

#include <array>
#include <sys/resource.h>

namespace {

// Creates the scan's new temporary file, names it in TempFileName and gives
// it to list, which uses that one handle for the whole scan; the previous
// scan's file goes first. identity receives the file's, which the walk is
// never to list, wherever the temporary folder lies.
bool CreateTempFile(AFile& list, FileIdentity& identity)
{
    DeleteScanTempFile();
    std::string name;
    const HANDLE handle = platform::CreateTempFile(platform::TempFolder(), "sfq", name);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    TempFileName.Set(name);
    BY_HANDLE_FILE_INFORMATION information;
    if (GetFileInformationByHandle(handle, &information))
        identity = IdentityOf(information);
    list.Attach(handle);
    return true;
}

// The walk holds few folders open however deep it goes, but a comparison
// keeps many files open at once: the soft limit on open files is raised as
// far as the hard one allows.
void RaiseOpenFileLimit()
{
    rlimit limit;
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
}

std::string WindowsFolder()
{
    std::array<char, 256> folder{};
    const UINT length = GetWindowsDirectoryA(folder.data(), static_cast<UINT>(folder.size()));
    return std::string(folder.data(), length < folder.size() ? length : 0);
}

}  // namespace

ScanThread::ScanThread(ScanHost& scanHost, std::vector<std::string> scanRoots)
    : host(scanHost), roots(std::move(scanRoots))
{
}

ScanThread::~ScanThread()
{
    Join();
}

void ScanThread::Start()
{
    worker = std::thread(&ScanThread::Execute, this);
}

void ScanThread::Join()
{
    if (worker.joinable())
        worker.join();
}

void ScanThread::Execute()
{
    RaiseOpenFileLimit();
    ScanRunning = true;
    ScanStep = StepIdle;
    ScanPercent = 0;
    FilesCounter = 0;
    const Ending ending = Scan();
    if (ending == Ending::Stopped) {
        StopRequested = false;
        ScanRunning = false;
        host.ScanStopped();
    } else {
        ScanRunning = false;
        ScanStep = StepIdle;
        // A request that came after the last look is void: the scan is over.
        StopRequested = false;
        host.ScanFinished();
    }
}

StepResult ScanThread::WalkRoots(AFile& list, ScanRoots& openRoots)
{
    // The walk's memory goes when it ends, before the index is built.
    FolderWalk walk(Settings, list, WindowsFolder(), openRoots, host);
    for (const std::string& root : roots) {
        const StepResult walked = walk.WalkRoot(root);
        // A list that lacks records it should have must not pass for a scan.
        if (walked != StepResult::Completed)
            return walked;
    }
    return StepResult::Completed;
}

ScanThread::Ending ScanThread::Scan()
{
    AFile list;
    FileIdentity listIdentity;
    if (!CreateTempFile(list, listIdentity)) {
        ErrorBox("Temp file wasn't created. The process will be terminated.", "Samefold");
        return Ending::Stopped;
    }
    // Whatever happens below, the list is closed before the end is reported.
    struct Closer {
        AFile& file;
        ~Closer()
        {
            if (file.IsOpen)
                file.Close();
        }
    } closer{list};

    StepText.Set("1 Step of 4: Loading file system...");
    ScanStep = StepLoading;
    Settings = host.ReadSettings();
    Settings.IgnoredFiles.emplace_back(listIdentity.Device, listIdentity.FileId);
    // The roots stay open until the last comparison: every file is opened
    // again below the one it was found under.
    ScanRoots openRoots;
    if (WalkRoots(list, openRoots) == StepResult::Failed)
        return Ending::Stopped;
    const std::uint32_t n = FilesCounter;
    const std::array<char, FileListFillerSize> filler{};
    list.Write(filler.data(), FileListFillerSize);
    host.StepBarrier();
    if (StopRequested)
        return Ending::Stopped;

    SizeIndex index;
    StepText.Set("2 Step of 4: Analyzing data...");
    ScanStep = StepAnalysing;
    // An index that could not be filled must not be compared.
    if (AnalyseSizes(list, index, n) == StepResult::Failed)
        return Ending::Stopped;
    host.StepBarrier();
    if (StopRequested)
        return Ending::Stopped;

    StepText.Set("3 Step of 4: Comparing files...");
    ScanStep = StepComparing;
    if (CompareContents(Settings, list, index, openRoots, host) == StepResult::Failed)
        return Ending::Stopped;
    host.StepBarrier();
    if (StopRequested)
        return Ending::Stopped;
    // The index goes before the host reads the list back, which needs
    // memory of its own.
    index = SizeIndex();
    host.FileListDone(list.hFile);
    return Ending::Finished;
}
