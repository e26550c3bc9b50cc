// Times "Delete files" on a shown results window over real files sent to a
// real Trash: N files of 4 KiB in pairs, every second one checked, at two
// lengths (20,000 and 40,000 files, so 10,000 and 20,000 checked, unless
// told otherwise). Each file goes only
// after it was compared with its unchecked partner, so the command reads
// each deleted file and its partner once: the bytes read per deleted file
// are shown beside twice the file size. At twice the length it should cost
// about twice as much; the last line gives the ratio. Each figure is the
// best of three runs.
//
// Usage: deletion_bench [smaller length]
// The files and the Trash live in a temporary folder, removed afterwards.

#include "bench/results/shownwindow.h"
#include "platform/fileidentity.h"
#include "results/resultlistview.h"

#include <QApplication>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <sys/stat.h>

namespace {

FileIdentity IdentityOfFile(const std::string& path)
{
    struct stat status;
    ::lstat(path.c_str(), &status);
    return platform::IdentityOfStatus(status);
}

constexpr int FileSize = 4096;

// What this process has read so far, in bytes (the kernel's count of read
// calls, cached or not).
long long BytesRead()
{
    std::ifstream io("/proc/self/io");
    std::string key;
    long long value = 0;
    while (io >> key >> value) {
        if (key == "rchar:")
            return value;
    }
    return -1;
}

struct Run {
    double ms;
    double readPerDeletion;
};

Run DeleteHalfOf(int length)
{
    QTemporaryDir folder;
    const std::string root = folder.path().toStdString();
    ::setenv("XDG_DATA_HOME", (root + "/share").c_str(), 1);
    ::mkdir((root + "/files").c_str(), 0700);

    ShownResultsWindow shown;
    TfrmResults& window = shown.window;
    ResultListView* list = window.lstResultsC();
    for (int i = 0; i < length; ++i) {
        // Copies share names, as they do on real disks.
        const std::string path = root + "/files/" + std::to_string(i / 2) + (i % 2 ? "b" : "a") + "/same.txt";
        ::mkdir(path.substr(0, path.rfind('/')).c_str(), 0700);
        std::ofstream(path) << std::string(FileSize, static_cast<char>('a' + (i / 2) % 26));
        window.AddResultEntry(list, QByteArray::fromStdString(path), i % 2 == 1, FileSize, IdentityOfFile(path));
    }
    window.ScanFinished();
    ResultListModel& model = window.ModelOf(list);
    for (int row = 1; row < model.Count(); row += 2)
        model.SetChecked(row, true);
    QCoreApplication::processEvents();

    const long long readBefore = BytesRead();
    const auto start = std::chrono::steady_clock::now();
    window.cmdDeleteCheckedClick();
    QCoreApplication::processEvents();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    const double read = static_cast<double>(BytesRead() - readBefore) / (length / 2);
    if (model.Count() != 0)
        std::fprintf(stderr, "%d entries were left\n", model.Count());
    return Run{ms, read};
}

}  // namespace

int main(int argc, char** argv)
{
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    const int smaller = argc > 1 ? std::atoi(argv[1]) : 20'000;
    // The best of three at each length, the lengths taking turns, so that
    // neither meets a machine the other has left busier.
    Run small{1e300, 0};
    Run large{1e300, 0};
    for (int round = 0; round < 3; ++round) {
        for (const int length : {smaller, smaller * 2}) {
            Run& best = length == smaller ? small : large;
            const Run run = DeleteHalfOf(length);
            if (run.ms < best.ms)
                best = run;
        }
    }
    for (const auto& [length, run] : {std::pair{smaller, small}, std::pair{smaller * 2, large}})
        std::printf("%8d entries, %d checked: Delete files %8.1f ms, read %.0f bytes per deleted file "
                    "(file and partner: %d)\n",
                    length, length / 2, run.ms, run.readPerDeletion, 2 * FileSize);
    std::printf("ratio at twice the length: %.2f\n", large.ms / small.ms);
    return 0;
}
