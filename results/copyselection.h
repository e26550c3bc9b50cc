// Ticking the copies of every group at once: a rule chooses the file of each
// group that stays unticked; every other file of that group is ticked.
#pragma once

#include "results/groupsteps.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

enum class KeepRule {
    First,  // the first file of each group in the list
    Newest,  // the latest last write time; ties go to the first in the list
    Oldest,  // the earliest last write time; ties go to the first in the list
    ShortestPath,  // ties go to the first in the list
    InFolder,  // the first file below Folder; a group with none is left as it is
};

struct KeepChoice {
    KeepRule Rule = KeepRule::First;
    // For InFolder only: exact bytes, compared byte for byte. A trailing "/"
    // changes nothing, "/" holds every file, and an empty folder none.
    QByteArray Folder;
};

// How many files a choice ticks, and their total size.
struct CopyCount {
    std::size_t Files = 0;
    std::uint64_t Bytes = 0;
};

// What SelectCopies would tick. One pass. O(n).
CopyCount CountCopies(const ResultEntries& entries, const KeepChoice& choice);

// Ticks every file of each group but the kept one, which it unticks; groups
// the choice leaves alone keep their ticks. One pass. O(n).
void SelectCopies(ResultEntries& entries, const KeepChoice& choice);
