/*
 * Starts the windowed program. Closed standard descriptors are reopened before anything else can
 * open a file. Dialog boxes, settings and the program's windows are then set up, and the event
 * loop runs; its result goes through EndingSignals::ExitStatus. Any exception is shown with
 * ShowException, and the exit status is then 1.
 */
#include "platform/endings.h"
#include "support/afile.h"
#include "support/dialogboxes.h"
#include "wizard/application.h"
#include "wizard/programwindows.h"

#include <exception>

int main(int argc, char* argv[])
{
    if (!platform::OpenClosedStandardDescriptors())
        return 1;
    SamefoldApplication application(argc, argv);
    try {
        InstallDialogBoxes();
        // Its construction removes the failure log an earlier run left; it
        // is never opened.
        const AFile startup;
        PrepareSettings();
        KeepLargeBlocksMapped();
        ProgramWindows windows;
        const EndingSignals endings(windows.main);
        windows.main.show();
        return EndingSignals::ExitStatus(SamefoldApplication::exec());
    } catch (const std::exception& error) {
        ShowException(error.what());
    } catch (...) {
        ShowException("");
    }
    return 1;
}
