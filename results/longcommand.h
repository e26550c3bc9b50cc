// The scope of a long command of the results window: while it lasts, the
// person's input reaches only the boxes the command shows, and what a scan
// publishes into the lists waits until the command has ended.
#pragma once

#include "results/inputhold.h"
#include "results/resultsform.h"

class TfrmResults::LongCommand {
public:
    explicit LongCommand(TfrmResults& window);
    ~LongCommand();
    LongCommand(const LongCommand&) = delete;
    LongCommand& operator=(const LongCommand&) = delete;

private:
    TfrmResults& window;
    InputHold hold;
};
