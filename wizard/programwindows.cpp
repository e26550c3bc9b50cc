/*
 * Ends a running scan and removes its temporary file before the member windows are destroyed.
 */
#include "wizard/programwindows.h"

#include "scan/scanstate.h"
#include "wizard/scanframe.h"

ProgramWindows::ProgramWindows() = default;

ProgramWindows::~ProgramWindows()
{
    main.frameScan().EndScan();
    DeleteScanTempFile();
}
