// Every window of the program, created hidden in this order (the wizard
// first, as the main window) and living until the program ends.
#pragma once

#include "results/aboutform.h"
#include "results/deletionform.h"
#include "results/helpform.h"
#include "results/quickintroform.h"
#include "results/resultsform.h"
#include "wizard/filterform.h"
#include "wizard/mainform.h"

struct ProgramWindows {
    ProgramWindows();
    // A running scan ends before any window goes, and its temporary file
    // with it.
    ~ProgramWindows();
    ProgramWindows(const ProgramWindows&) = delete;
    ProgramWindows& operator=(const ProgramWindows&) = delete;

    // Windows constructed later are handed to earlier ones by reference;
    // nothing uses them before all are built.
    TfrmMain main{results, about, filter};
    TfrmResults results{deletion, help, quickIntro};
    TfrmAbout about{main};
    TfrmHelp help{main, quickIntro};
    TfrmDeletion deletion{&results};
    TfrmQuickIntro quickIntro;
    TfrmFilter filter{main};
};
