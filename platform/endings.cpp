/*
 * Guards the process against closed standard descriptors and installs one handler for all ending
 * signals.
 */
#include "platform/endings.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

bool OpenClosedStandardDescriptors()
{
    for (int descriptor = STDIN_FILENO; descriptor <= STDERR_FILENO; ++descriptor) {
        // A descriptor counts as closed only when F_GETFD fails with EBADF; any other failure
        // leaves it as it is.
        if (::fcntl(descriptor, F_GETFD) != -1 || errno != EBADF)
            continue;
        // The lower ones are open, so this one takes the number asked for.
        if (::open("/dev/null", descriptor == STDIN_FILENO ? O_RDONLY : O_WRONLY) != descriptor)
            return false;
    }
    return true;
}

void CatchEndingSignals(void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    for (const int number : EndingSignalNumbers)
        sigaddset(&action.sa_mask, number);
    action.sa_flags = SA_RESTART;
    for (const int number : EndingSignalNumbers) {
        struct sigaction before {};
        // A signal whose handler is already SIG_IGN keeps it.
        if (::sigaction(number, nullptr, &before) == 0 && before.sa_handler != SIG_IGN)
            ::sigaction(number, &action, nullptr);
    }
}

}  // namespace platform
