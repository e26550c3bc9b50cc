// A results window shown as a person would have it, with the windows it
// uses, for timing its commands: no confirmation asked, and no quick
// introduction waiting for a person in the middle of a run.
#pragma once

#include "results/deletionform.h"
#include "results/helpform.h"
#include "results/quickintroform.h"
#include "results/resultsform.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QTimer>

#include <chrono>

struct ShownResultsWindow {
    ShownResultsWindow()
    {
        window.findChild<QCheckBox*>(QStringLiteral("cbSC"))->setChecked(false);
        window.show();
        window.findChild<QTimer*>(QStringLiteral("tmrQI"))->stop();
        QCoreApplication::processEvents();
    }

    TfrmDeletion deletion;
    TfrmQuickIntro quickIntro;
    TfrmHelp help{deletion, quickIntro};
    TfrmResults window{deletion, help, quickIntro};
};

// Runs step, lets the views catch up, and returns the milliseconds taken.
template <typename Step>
double Timed(Step step)
{
    const auto start = std::chrono::steady_clock::now();
    step();
    QCoreApplication::processEvents();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}
