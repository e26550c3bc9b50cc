// The one sentence that sums up a finished scan: how many groups of identical
// files it found, how much room their copies take, and how many empty files
// it listed apart.
#pragma once

#include "scan/scanhost.h"

#include <cstdint>
#include <string>

struct ScanSummary {
    std::uint64_t Groups = 0;
    // Every file of every group but one.
    std::uint64_t CopyBytes = 0;
    std::uint64_t EmptyFiles = 0;

    // Counts one published entry, in publication order: an identical file that
    // starts a group counts the group, one that joins the group before it
    // counts as a copy, and an empty file counts as one more empty file.
    void Add(ResultList list, bool sameGroup, std::uint64_t size);
};

// "Found N groups of identical files; the copies take X." with X the long
// size text, and " M empty files were listed apart." when M is not 0.
std::string SummaryText(const ScanSummary& summary);
