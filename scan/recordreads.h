// Records of the file list read where they lie: the wanted records in the
// order of their places in the list, one read spanning those that follow
// closely, the reads made on both cores. The comparison fetches a stretch of
// the size index this way, and samefold-scan reads the published paths
// back; both want records spread over most of the list, which is copied from
// the page cache nearly whole each time.
#pragma once

#include "support/afile.h"

#include <cstdint>
#include <vector>

struct WantedRecord {
    std::uint64_t Offset = 0;  // where it lies in the list
    std::uint32_t Length = 0;  // its length, known beforehand
    std::uint64_t Into = 0;  // where it goes in the destination
};

// Reads every wanted record, wanted being in ascending order of Offset, into
// its place in destination. False when a read failed (reported by the list,
// on the calling thread) or a record was not whole or had another length.
bool ReadRecordsInto(AFile& list, const std::vector<WantedRecord>& wanted, unsigned char* destination);
