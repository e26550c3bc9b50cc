// Step 2 of a scan: the size index, every record of the file list in
// ascending order of size.
#pragma once

#include "scan/steps.h"
#include "support/afile.h"

#include <cstdint>
#include <functional>
#include <vector>

// Sixteen bytes an entry: a scan of millions of files holds one each.
struct SizeIndexEntry {
    std::uint64_t Size;
    std::uint64_t Offset : 48;  // of the record's first byte in the file list
    std::uint64_t Length : 15;  // of the record, so it can be fetched in one read
    std::uint64_t Done : 1;  // set by the comparison for every entry it publishes
};

// The largest list offset and record length an entry holds; a list beyond
// them is refused as unreadable.
constexpr std::uint64_t MaxIndexedOffset = (std::uint64_t{1} << 48) - 1;
constexpr std::uint64_t MaxIndexedLength = (std::uint64_t{1} << 15) - 1;

using SizeIndex = std::vector<SizeIndexEntry>;

// Reads the n records of the file list from its start, then orders them by
// size. Equal sizes end in exactly the order of a selection sort that, for
// each position, exchanges it with the first smallest entry at or after it;
// the order is found in O(n log n). FilesCounter counts the sorted positions
// and ScanPercent follows them.
StepResult AnalyseSizes(AFile& list, SizeIndex& index, std::uint32_t n);

// The exchanges of that selection sort, applied to index in O(n log n).
// Calls atPosition(i) after each position i; stops early when it returns false.
bool SortLikeSelection(SizeIndex& index, const std::function<bool(std::uint32_t position)>& atPosition);
