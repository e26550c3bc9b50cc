// The paths of one results list, kept side by side in large blocks: at a
// million entries, a heap block of its own per path costs about as much in
// headers and rounding as the path itself.
#pragma once

#include <QByteArrayView>

#include <cstddef>
#include <memory>
#include <vector>

class PathStore {
public:
    // A copy of path, closed by a NUL so that it serves as a C string too. It
    // stays where it is until Clear or the store's end: blocks never move.
    // O(path's length).
    const char* Add(QByteArrayView path);
    // How many paths were added since the store was made or cleared.
    std::size_t Count() const { return count; }
    // Frees every path at once.
    void Clear();

private:
    std::vector<std::unique_ptr<char[]>> blocks;
    std::size_t blockSize = 0;  // of the last block
    std::size_t used = 0;  // bytes taken in the last block
    std::size_t count = 0;
};
