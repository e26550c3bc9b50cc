#include "cli/resultfile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

ResultFile::~ResultFile()
{
    if (file != nullptr && file != stdout)
        std::fclose(file);
}

bool ResultFile::Open(const std::string& fileName, std::string& problem)
{
    name = fileName;
    if (name.empty()) {
        file = stdout;
        return true;
    }
    int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    created = fd != -1;
    if (fd == -1 && errno == EEXIST)
        fd = ::open(name.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (fd == -1 || (file = ::fdopen(fd, "wb")) == nullptr) {
        problem = "cannot create " + name + ": " + std::strerror(errno);
        if (fd != -1)
            ::close(fd);
        Remove();
        return false;
    }
    return true;
}

void ResultFile::Remove()
{
    if (created)
        ::unlink(name.c_str());
    created = false;
}

void ResultFile::Begin()
{
    struct stat st;
    regular = ::fstat(::fileno(file), &st) == 0 && S_ISREG(st.st_mode);
    if (regular && ::ftruncate(::fileno(file), 0) != 0)
        failure = errno;
}

void ResultFile::Write(const std::string& text)
{
    if (failure == 0 && std::fwrite(text.data(), 1, text.size(), file) != text.size())
        failure = errno;
}

bool ResultFile::Finish(std::string& problem)
{
    if (std::fflush(file) != 0 && failure == 0)
        failure = errno;
    if (file != stdout) {
        if (std::fclose(file) != 0 && failure == 0)
            failure = errno;
        file = nullptr;
    }
    if (failure == 0)
        return true;
    problem = "cannot write " + (name.empty() ? std::string("the results") : name) + ": " + std::strerror(failure);
    if (regular && !name.empty()) {
        ::unlink(name.c_str());
        created = false;
    }
    return false;
}

void ResultFile::Abandon()
{
    if (file != nullptr && file != stdout) {
        std::fclose(file);
        file = nullptr;
    }
    Remove();
}
