// Times "Delete files" on a shown results window over real files sent to a
// real Trash: N files in pairs, every second one checked, at two lengths
// (10,000 and 20,000 unless told otherwise). At twice the length it should
// cost about twice as much; the last line gives the ratio.
//
// Usage: deletion_bench [smaller length]
// The files and the Trash live in a temporary folder, removed afterwards.

#include "bench/results/shownwindow.h"
#include "platform/fileidentity.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTreeView>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>

namespace {

FileIdentity IdentityOfFile(const std::string& path)
{
    struct stat status;
    ::lstat(path.c_str(), &status);
    return platform::IdentityOfStatus(status);
}

double DeleteHalfOf(int length)
{
    QTemporaryDir folder;
    const std::string root = folder.path().toStdString();
    ::setenv("XDG_DATA_HOME", (root + "/share").c_str(), 1);
    ::mkdir((root + "/files").c_str(), 0700);

    ShownResultsWindow shown;
    TfrmResults& window = shown.window;
    QTreeView* list = window.lstResultsC();
    for (int i = 0; i < length; ++i) {
        // Copies share names, as they do on real disks.
        const std::string path = root + "/files/" + std::to_string(i / 2) + (i % 2 ? "b" : "a") + "/same.txt";
        ::mkdir(path.substr(0, path.rfind('/')).c_str(), 0700);
        std::ofstream(path) << "8 bytes!";
        window.AddResultEntry(list, QByteArray::fromStdString(path), i % 2 == 1, 8, IdentityOfFile(path));
    }
    window.ScanFinished();
    ResultListModel& model = window.ModelOf(list);
    for (int row = 1; row < model.Count(); row += 2)
        model.SetChecked(row, true);
    QCoreApplication::processEvents();

    const auto start = std::chrono::steady_clock::now();
    window.cmdDeleteCheckedClick();
    QCoreApplication::processEvents();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (model.Count() != 0)
        std::fprintf(stderr, "%d entries were left\n", model.Count());
    return ms;
}

}  // namespace

int main(int argc, char** argv)
{
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    const int smaller = argc > 1 ? std::atoi(argv[1]) : 10'000;
    const double small = DeleteHalfOf(smaller);
    std::printf("%8d entries, %d checked: Delete files %8.1f ms\n", smaller, smaller / 2, small);
    const double large = DeleteHalfOf(smaller * 2);
    std::printf("%8d entries, %d checked: Delete files %8.1f ms\n", smaller * 2, smaller, large);
    std::printf("ratio at twice the length: %.2f\n", large / small);
    return 0;
}
