// samefold-scan: the scan engine on the command line, for scripts,
// benchmarks and people without a desktop.
#include "cli/options.h"
#include "cli/progressline.h"
#include "cli/resultcollector.h"
#include "cli/resultfile.h"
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
#include <memory>
#include <numeric>
#include <unistd.h>

namespace {

std::atomic<int> stopSignal{0};

// Hang-up, Ctrl-C and termination end the scan the way Stop does, so its
// temporary file goes too.
void RequestStop(int signal)
{
    stopSignal = signal;
    StopRequested = true;
}

void HandleStopSignals()
{
    struct sigaction action {};
    action.sa_handler = RequestStop;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGHUP, SIGINT, SIGTERM})
        ::sigaction(signal, &action, nullptr);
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

// Writes the entries at the given positions, in that order.
void WriteCsv(ResultFile& out, const std::vector<CollectedEntry>& entries, const std::vector<std::uint32_t>& order)
{
    out.Begin();
    out.Write(CsvHeaderLine());
    for (std::uint32_t position : order) {
        const CollectedEntry& entry = entries[position];
        out.Write(CsvEntryLine(entry.Path, SizeText(entry.Size, true).Data(), static_cast<int>(entry.Group)));
    }
}

std::vector<std::uint32_t> PublicationOrder(std::size_t count)
{
    std::vector<std::uint32_t> order(count);
    std::iota(order.begin(), order.end(), 0u);
    return order;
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
    // A command run in a person's folder keeps its failures to standard
    // error: no log is written there, and none is removed.
    UseFailureLog(false);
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
    ResultFile out;
    if (!out.Open(line.Output, problem)) {
        std::fprintf(stderr, "samefold-scan: %s\n", problem.c_str());
        return 1;
    }
    HandleStopSignals();

    ResultCollector results(line.Settings);
    const std::vector<std::string> roots = RootsOf(line.Folders, results);
    if (!Scan(roots, results)) {
        out.Abandon();
        return stopSignal != 0 ? 128 + stopSignal : 1;
    }
    // Told before the list is written, so that a list that cannot be written
    // still leaves the person knowing what the scan found.
    PrintAboveProgress(SummaryText(results.Summary()));
    if (line.EmptyList)
        WriteCsv(out, results.EmptyFiles(), PublicationOrder(results.EmptyFiles().size()));
    else
        WriteCsv(out, results.Identical(), results.IdenticalListOrder());
    if (!out.Finish(problem)) {
        std::fprintf(stderr, "samefold-scan: %s\n", problem.c_str());
        return 1;
    }
    return results.SkippedAny() ? 1 : 0;
}
