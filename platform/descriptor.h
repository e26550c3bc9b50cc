// An open file descriptor that closes itself. Private to platform/.
#pragma once

#include <unistd.h>

#include <utility>

namespace platform {

class Descriptor {
public:
    // -1 means no descriptor; a descriptor from 0 up is owned and is closed by the destructor.
    explicit Descriptor(int descriptor = -1) : fd(descriptor) {}
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
    Descriptor(Descriptor&& other) noexcept : fd(other.fd) { other.fd = -1; }
    // Swapping hands this object's old descriptor to other, whose destructor then closes it.
    Descriptor& operator=(Descriptor&& other) noexcept
    {
        std::swap(fd, other.fd);
        return *this;
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int Get() const { return fd; }
    bool IsOpen() const { return fd >= 0; }

private:
    int fd;
};

}  // namespace platform
