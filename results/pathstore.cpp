#include "results/pathstore.h"

#include <algorithm>
#include <cstring>

namespace {

// Large enough that the allocator maps each block on its own and gives it
// back whole when the list lets it go; a short list touches only the pages
// it writes.
constexpr std::size_t BlockSize = 1024 * 1024;

}  // namespace

const char* PathStore::Add(QByteArrayView path)
{
    const std::size_t needed = static_cast<std::size_t>(path.size()) + 1;
    if (blocks.empty() || blockSize - used < needed) {
        // Left uninitialised: only the bytes written are ever touched.
        blockSize = std::max(BlockSize, needed);
        blocks.push_back(std::make_unique_for_overwrite<char[]>(blockSize));
        used = 0;
    }
    char* stored = blocks.back().get() + used;
    if (!path.isEmpty())
        std::memcpy(stored, path.data(), needed - 1);
    stored[needed - 1] = '\0';
    used += needed;
    ++count;
    return stored;
}

void PathStore::Clear()
{
    blocks.clear();
    blocks.shrink_to_fit();
    blockSize = 0;
    used = 0;
    count = 0;
}
