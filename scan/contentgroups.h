// Splitting a run of files of one size into groups of identical files.
//
// Each file is read about once: a first pass reads the head of every file
// and sets apart those whose head no other file shares. Small files are
// whole after that pass and are split by their kept bytes; larger ones are
// then read together block by block, the last block first, and split
// wherever their bytes differ. The first pass opens the files of a large run
// folder by folder and reads on both cores; where many partitions of equal
// heads follow, they are shared between both cores, each read by one. Either
// way a group's members have been found alike by comparing their bytes, each
// with another member. Only a partition too
// large to keep open at once is first split by a hash of its whole content;
// a part still too large is ordered by content in runs that are then
// merged. A hash only ever separates files; it never joins them.
//
// File contents are untrusted: the hashes are keyed with a random key
// (drawn once per process), and no contents, however crafted, cost more
// than O(N log N) comparisons of blocks, hash or no hash.
//
// A file is compared only while it is the file that was listed: it is opened
// below its root through no link and must have the listed device, file
// number, size and last write time, and once its last byte is read its
// size and time must be unchanged, so nothing followed that byte. Two members that are
// one file (two names of one file number) are never compared: the one
// listed first stays.
#pragma once

#include "scan/filelist.h"
#include "scan/roots.h"
#include "scan/scanhost.h"
#include "scan/steps.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class FileState : std::uint8_t {
    Comparable,
    CannotOpen,  // could not be opened: never grouped, and passed over as a reference
    NotComparable,  // not the listed file, changed, or a read failed or fell short: never grouped
};

struct RunGroups {
    std::vector<FileState> States;  // by member
    // Groups of two or more members, each in ascending member order, the
    // groups in ascending order of their first member.
    std::vector<std::vector<std::uint32_t>> Groups;
};

// Where the members of a run come from, and who hears of the ones passed over.
class RunMembers {
public:
    virtual ~RunMembers() = default;
    // The member's record; false when the file list could not be read (the
    // person has been told).
    virtual bool RecordOf(std::uint32_t member, FileRecord& record) = 0;
    virtual const ScanRoots& Roots() const = 0;
    // A member that could not be opened, or was not the file listed.
    virtual void Skipped(Skip what, const std::string& path, std::string_view reason) = 0;
    // The members from this one on are read next, a large run a chunk at a
    // time: their files may be read ahead.
    virtual void ReadingFrom(std::uint32_t member) = 0;
};

// Groups the count members of a run of files of the given size, its reads
// shared with a second core when bothCores is set. Stops early, at a file or
// block boundary, on a stop request; waits at the same points while the scan
// is paused.
StepResult GroupRunByContent(std::uint64_t size, std::uint32_t count, RunMembers& members, RunGroups& result,
                             bool bothCores = true);

// Whether a run of count files of the given size may be grouped beside
// another run on the other core: what its grouping keeps in memory is at
// most half of what one run grouped alone may keep.
bool GroupsBesideAnother(std::uint64_t size, std::uint32_t count);

// For tests: a hash to use in place of the keyed one (nullptr puts that
// back), called as hash(bytes, length, seed) where seed chains the blocks of
// one file; and how many times two blocks have been compared byte for byte.
using CandidateHash = std::uint64_t (*)(const char* bytes, std::uint64_t length, std::uint64_t seed);
void SetCandidateHash(CandidateHash hash);
std::uint64_t BlocksCompared();
