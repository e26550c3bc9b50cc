// How the programs meet the ways their process can be ended from outside:
// closed standard descriptors and the signals whose default action ends a
// process.
#pragma once

#include <array>
#include <csignal>

namespace platform {

// The signals whose default action ends the process without a fault of its
// own (a fault such as SIGSEGV leaves nothing safe to clean up with).
inline constexpr std::array<int, 12> EndingSignalNumbers{SIGHUP,  SIGINT,  SIGQUIT, SIGPIPE, SIGALRM,   SIGTERM,
                                                         SIGUSR1, SIGUSR2, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF};

// Opens each of standard input, output and error that is closed on
// /dev/null: else the first file the program opens (an output, a scan's
// list, the failure log) would take its number, and what is meant for the
// terminal would be written into it. False when that cannot be done.
bool OpenClosedStandardDescriptors();

// Gives every ending signal to handler, which must be async-signal-safe,
// with the others held off while it runs; calls a signal interrupts go on
// (SA_RESTART). A signal ignored when the program started stays ignored, as
// nohup and a shell's trap expect.
void CatchEndingSignals(void (*handler)(int));

}  // namespace platform
