#include "support/afile.h"
#include "support/dialogboxes.h"
#include "wizard/application.h"
#include "wizard/programwindows.h"

#include <exception>

int main(int argc, char* argv[])
{
    SamefoldApplication application(argc, argv);
    try {
        InstallDialogBoxes();
        // Its construction removes the failure log an earlier run left; it
        // is never opened.
        const AFile startup;
        PrepareSettings();
        ProgramWindows windows;
        windows.main.show();
        return SamefoldApplication::exec();
    } catch (const std::exception& error) {
        ShowException(error.what());
    } catch (...) {
        ShowException("");
    }
    return 1;
}
