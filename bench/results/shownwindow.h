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
