// samefold-scan: the scan engine on the command line, for scripts,
// benchmarks and people without a desktop.
#include "cli/options.h"
#include "cli/progressline.h"
#include "cli/resultcollector.h"
#include "cli/resultfile.h"
#include "platform/endings.h"
#include "platform/lasterror.h"
#include "platform/tempfiles.h"
#include "scan/scanstate.h"
#include "scan/scanthread.h"
#include "support/csv.h"
#include "support/errorhandler.h"
#include "support/numbertext.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <malloc.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The first signal that asked the run to end; 0 while none has.
std::atomic<int> stopSignal{0};

// Records the signal and ends the scan the way Stop does; the rest of the
// ending (the temporary file, a partial output) is done outside the
// handler, which may do no more.
void RequestStop(int signal)
{
    int none = 0;
    stopSignal.compare_exchange_strong(none, signal);
    StopRequested = true;
}

// The files the scan must never list: where the results go, and standard
// error when it goes to a file.
std::vector<std::pair<std::uint64_t, std::uint64_t>> OwnFiles(const ResultFile& out)
{
    std::vector<std::pair<std::uint64_t, std::uint64_t>> own = out.OwnFiles();
    struct stat st;
    if (::fstat(STDERR_FILENO, &st) == 0 && S_ISREG(st.st_mode))
        own.emplace_back(static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino));
    return own;
}

// Names a temporary folder that cannot take the scan's file, with the
// system's reason, which the scan's own message does not give; told before
// any time is spent.
bool TempFolderUsable()
{
    const std::string folder = platform::TempFolder();
    const std::string problem = platform::TempFolderProblem(folder);
    if (problem.empty())
        return true;
    std::fprintf(stderr, "samefold-scan: cannot create a temporary file in %s: %s\n", folder.c_str(),
                 problem.c_str());
    return false;
}

// The current folder, or empty when it cannot be named.
std::string CurrentFolder()
{
    std::string folder(4096, '\0');
    while (::getcwd(folder.data(), folder.size()) == nullptr) {
        if (errno != ERANGE)
            return {};
        folder.resize(folder.size() * 2);
    }
    folder.resize(std::strlen(folder.c_str()));
    return folder;
}

// The folder as an absolute path, without its "." parts, so that every
// listed path starts with "/" (and no CSV field with a character a
// spreadsheet would take for a formula).
std::string Absolute(const std::string& folder, const std::string& current)
{
    const std::string whole = folder[0] == '/' ? folder : current + "/" + folder;
    std::string path;
    for (std::size_t start = 0; start <= whole.size();) {
        std::size_t end = whole.find('/', start);
        if (end == std::string::npos)
            end = whole.size();
        const std::string part = whole.substr(start, end - start);
        if (!part.empty() && part != ".")
            path += "/" + part;
        start = end + 1;
    }
    return path.empty() ? "/" : path;
}

// The folders to walk, made absolute; an empty name or one that cannot be
// made absolute is named on standard error and left out.
std::vector<std::string> RootsOf(const std::vector<std::string>& folders, ResultCollector& results)
{
    const std::string current = CurrentFolder();
    std::vector<std::string> roots;
    for (const std::string& folder : folders) {
        if (folder.empty() || (folder[0] != '/' && current.empty()))
            results.Skipped(Skip::UnreadableFolder, folder, std::strerror(folder.empty() ? ENOENT : errno));
        else
            roots.push_back(Absolute(folder, current));
    }
    return roots;
}

// Says what the finished scan found, then writes the list asked for, unless
// a signal ends the run first. False when the paths could not be read back
// from the scan's file list.
bool WriteResults(ResultFile& out, const CommandLine& line, const ResultCollector& results)
{
    // Told before the list is written, so that a list that cannot be written
    // still leaves the person knowing what the scan found.
    PrintAboveProgress(SummaryText(results.Summary()));
    out.Write(CsvHeaderLine());
    // The members of a group follow each other and share one size: its
    // text is made once for them.
    std::uint64_t sizeOfText = 0;
    AStr sizeText = SizeText(sizeOfText, true);
    const EntryVisitor write = [&](const VisitedEntry& entry) {
        if (stopSignal != 0)
            return false;
        if (entry.Size != sizeOfText) {
            sizeOfText = entry.Size;
            sizeText = SizeText(entry.Size, true);
        }
        out.Write(CsvEntryLine(entry.Path, sizeText.Data(), static_cast<int>(entry.Group)));
        return true;
    };
    return line.EmptyList ? results.VisitEmptyFiles(write) : results.VisitIdenticalInListOrder(write);
}

// Runs one scan over the roots; false when it did not finish.
bool Scan(const std::vector<std::string>& roots, ResultCollector& results)
{
    std::unique_ptr<ProgressLine> progress;
    if (::isatty(STDERR_FILENO))
        progress = std::make_unique<ProgressLine>();
    ScanThread scan(results, roots);
    scan.Start();
    scan.Join();
    progress.reset();
    DeleteScanTempFile();
    return results.Finished();
}

}  // namespace

int main(int argc, char* argv[])
{
    if (!platform::OpenClosedStandardDescriptors())
        return 1;
    // A command run in a person's folder keeps its failures to standard
    // error: no log is written there, and none is removed.
    UseFailureLog(false);
    // Every ending signal ends the run cleanly instead.
    platform::CatchEndingSignals(RequestStop);
    // glibc hands memory freed at the top of a thread's heap back to the
    // kernel from 128 KiB on, and the walk frees and takes again about that
    // much for every few hundred names: the kernel then clears the same
    // pages again and again. Up to a mebibyte a heap is kept instead.
    mallopt(M_TRIM_THRESHOLD, 1 << 20);
    CommandLine line;
    std::string problem;
    switch (ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc), line, problem)) {
    case Parsed::Help:
        std::fputs(UsageText(), stdout);
        return 0;
    case Parsed::Wrong:
        std::fprintf(stderr, "samefold-scan: %s\n%s", problem.c_str(), UsageText());
        return 2;
    case Parsed::Run:
        break;
    }
    if (!TempFolderUsable())
        return 1;
    ResultFile out;
    if (!out.Open(line.Output, problem)) {
        std::fprintf(stderr, "samefold-scan: %s\n", problem.c_str());
        return 1;
    }
    line.Settings.IgnoredFiles = OwnFiles(out);

    ResultCollector results(line.Settings);
    const bool finished = Scan(RootsOf(line.Folders, results), results);
    if (finished && !WriteResults(out, line, results)) {
        out.Abandon();
        std::fprintf(stderr, "samefold-scan: cannot read the scan's file list back: %s\n",
                     platform::LastErrorReason().c_str());
        return 1;
    }
    if (stopSignal != 0 || !finished) {
        out.Abandon();
        return stopSignal != 0 ? 128 + stopSignal : 1;
    }
    if (!out.Finish(problem)) {
        // Whoever closed the pipe wanted no more: the run ends as the
        // pipe's signal would end it, without a word.
        if (out.ReachedAClosedPipe())
            return 128 + SIGPIPE;
        std::fprintf(stderr, "samefold-scan: %s\n", problem.c_str());
        return 1;
    }
    return results.SkippedAny() ? 1 : 0;
}
