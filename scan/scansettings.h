// The options one scan runs with, read once when it starts.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

struct ScanSettings {
    bool ExcludeSystem = false;  // do not enter the installed system's folders under "/"
    bool ExcludeTemp = false;  // skip files with the temporary attribute
    bool ProcessEmpty = true;  // list empty files on their own
    std::uint64_t MinSize = 0;  // smallest size taken, in bytes
    std::uint64_t MaxSize = 0;  // largest size taken; 0: no limit
    // Files never listed, wherever the walk meets them, by device and file
    // number: the caller's own output, for one. The scan adds its own
    // temporary file.
    std::vector<std::pair<std::uint64_t, std::uint64_t>> IgnoredFiles;
};
