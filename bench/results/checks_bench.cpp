// Times the results window's bulk ticking on a shown window at two list
// lengths (500,000 and 1,000,000 entries unless told otherwise), groups of
// two to five files:
// - select copies: "Select copies in every group..." answered with "Keep the
//   newest file", the dialog counting for its first rule and again for the
//   chosen one before the list is ticked;
// - clear: "Clear all check marks" on the ticked list.
// Each figure is the best of three runs; the last line gives the ratios at
// twice the length.
//
// Usage: checks_bench [smaller length]

#include "bench/results/shownwindow.h"
#include "results/resultlistview.h"

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

struct Timings {
    double selectCopies = 1e300;
    double clear = 1e300;
};

void Publish(TfrmResults& window, int length)
{
    std::vector<PublishedEntry> entries;
    entries.reserve(static_cast<std::size_t>(length));
    for (int i = 0, group = 0; i < length; ++group) {
        const int members = 2 + group % 4;
        for (int member = 0; member < members && i < length; ++member, ++i) {
            const QByteArray path = "/home/person/" + QByteArray(member % 2 ? "backup/" : "photos/")
                + QByteArray::number(group % 997) + "/picture" + QByteArray::number(i) + ".jpg";
            FileIdentity identity;
            identity.Modified = static_cast<std::uint64_t>((i * 7919) % 104729);
            entries.push_back(PublishedEntry{ResultList::Identical, path, member > 0,
                                             4096 + static_cast<std::uint64_t>(group), identity});
        }
    }
    window.AddResultEntries(entries);
    window.ScanFinished();
    window.ModelOf(window.lstResultsC()).AnnouncePending();
    QCoreApplication::processEvents();
}

// Answers the dialog that opens next with "Keep the newest file" and OK.
void AnswerWithNewest()
{
    QTimer::singleShot(0, [] {
        QWidget* dialog = QApplication::activeModalWidget();
        dialog->findChild<QRadioButton*>(QStringLiteral("rbKeepNewest"))->click();
        dialog->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
    });
}

Timings RunOnce(int length)
{
    ShownResultsWindow shown;
    TfrmResults& window = shown.window;
    Publish(window, length);
    Timings timings;
    AnswerWithNewest();
    timings.selectCopies = Timed([&] { window.mnuSelectCopiesInEveryGroupClick(); });
    const ResultListModel& model = window.ModelOf(window.lstResultsC());
    if (std::none_of(model.Entries().begin(), model.Entries().end(), [](const ResultEntry& e) { return e.checked; }))
        std::fprintf(stderr, "nothing was ticked\n");
    timings.clear = Timed([&] { window.mnuClearChecksClick(); });
    return timings;
}

Timings Best(int length, int runs)
{
    Timings best;
    for (int run = 0; run < runs; ++run) {
        const Timings t = RunOnce(length);
        best.selectCopies = std::min(best.selectCopies, t.selectCopies);
        best.clear = std::min(best.clear, t.clear);
    }
    std::printf("%8d entries: select copies in every group %7.1f ms, clear all check marks %7.1f ms\n", length,
                best.selectCopies, best.clear);
    return best;
}

}  // namespace

int main(int argc, char** argv)
{
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    const int smaller = argc > 1 ? std::atoi(argv[1]) : 500'000;
    RunOnce(smaller / 10);  // warm-up
    const Timings small = Best(smaller, 3);
    const Timings large = Best(smaller * 2, 3);
    std::printf("ratios at twice the length: select copies %.2f, clear %.2f\n", large.selectCopies / small.selectCopies,
                large.clear / small.clear);
    return 0;
}
