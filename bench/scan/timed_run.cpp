// Runs one command, its standard output into OUTPUT and its standard error
// into ERRORS, and prints "SECONDS KIB": its wall time to the microsecond,
// from just before it starts to just after it ends, and its peak resident
// memory (that of the command or of any process it waited for). A command
// still running after LIMIT seconds is stopped (SIGTERM, then SIGKILL a
// second later) and "timeout" is printed instead. The command's own exit
// status is not judged.
//
// GNU time reports hundredths of a second, a twentieth of a quick finder's
// run, and timing it through time, timeout and date costs each run some
// milliseconds of starting programs that the faster finder feels most.
//
// usage: timed_run LIMIT OUTPUT ERRORS COMMAND [ARGUMENT...]
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Opens path as descriptor target of the process about to run the command.
bool Redirect(const char* path, int target)
{
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool moved = ::dup2(fd, target) == target;
    ::close(fd);
    return moved;
}

// Waits up to milliseconds for the process behind pidfd to end; false when
// it is still running then.
bool Ends(int pidfd, int milliseconds)
{
    pollfd watched{pidfd, POLLIN, 0};
    int ready;
    while ((ready = ::poll(&watched, 1, milliseconds)) < 0 && errno == EINTR) {
    }
    return ready > 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: timed_run LIMIT OUTPUT ERRORS COMMAND [ARGUMENT...]\n");
        return 2;
    }
    const double limit = std::atof(argv[1]);
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child < 0) {
        std::perror("timed_run: fork");
        return 1;
    }
    if (child == 0) {
        if (!Redirect(argv[2], STDOUT_FILENO) || !Redirect(argv[3], STDERR_FILENO))
            ::_exit(126);
        ::execvp(argv[4], argv + 4);
        ::_exit(127);
    }
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, child, 0));
    if (pidfd < 0) {
        std::perror("timed_run: pidfd_open");
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        return 1;
    }
    const bool ended = Ends(pidfd, static_cast<int>(limit * 1000));
    const auto end = std::chrono::steady_clock::now();
    if (!ended) {
        ::kill(child, SIGTERM);
        if (!Ends(pidfd, 1000))
            ::kill(child, SIGKILL);
    }
    int status = 0;
    rusage usage{};
    while (::wait4(child, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    if (!ended) {
        std::printf("timeout\n");
        return 0;
    }
    std::printf("%.6f %ld\n", std::chrono::duration<double>(end - start).count(), usage.ru_maxrss);
    return 0;
}
