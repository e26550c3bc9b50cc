// The paths of published entries read back from the scan's file list, in any
// order, with memory bounded whatever the number of entries: the entries are
// taken a window at a time, and the records of a window are read in the
// order they lie in the list, with few large reads.
#pragma once

#include "support/afile.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

// Where an entry's record lies in the file list.
struct ListPlace {
    std::uint64_t Offset = 0;
    std::uint32_t Length = 0;
};

// Calls visit(k, path) for k from 0 to count - 1 in that order, where
// placeOf(k) tells where entry k's record lies; visit returning false ends
// the walk. False when the list could not be read, or did not hold a whole
// record where one was expected.
// The records of one window take at most windowBudget bytes (a record
// larger than that is a window of its own). The default keeps reading the
// paths back below the comparison's own peak memory at a million entries;
// larger windows are not faster, as each reads across most of the list.
bool ForEachPathInOrder(AFile& list, std::size_t count, const std::function<ListPlace(std::size_t)>& placeOf,
                        const std::function<bool(std::size_t, std::string_view)>& visit,
                        std::uint64_t windowBudget = 8u << 20);
