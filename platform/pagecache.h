// The system's cache of file contents: asking it to fetch a file's bytes
// before they are read, and telling how much had to come from storage
// because it did not hold them. Reads that each wait for the disk leave it
// idle in between; many requested at once are served together.
#pragma once

#include "platform/wintypes.h"

#include <cstdint>

namespace platform {

// Starts bringing length bytes of the open file, from offset on, into the
// cache and returns without waiting for them; a later read of them finds them
// there. Nothing happens where they are cached already. False (last error
// set) when the system refused the request.
bool ReadAheadFile(HANDLE file, std::uint64_t offset, std::uint64_t length);

// The bytes this process, all its threads together, has caused to be read
// from storage since it started; reads the cache answered do not count.
std::uint64_t ProcessStorageReads();
// The same for the calling thread alone.
std::uint64_t ThreadStorageReads();

}  // namespace platform
