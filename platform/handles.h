// A handle is a file descriptor's number. Private to platform/.
#pragma once

#include "platform/wintypes.h"

#include <climits>
#include <cstdint>

namespace platform {

// The descriptor of a handle, or -1 for one that names none.
inline int FdOf(HANDLE handle)
{
    const auto value = reinterpret_cast<std::intptr_t>(handle);
    return (value < 0 || value > INT_MAX) ? -1 : static_cast<int>(value);
}

inline HANDLE HandleOf(int fd)
{
    return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(fd));
}

}  // namespace platform
