/*
 * Tallies published entries and renders them as the one summary sentence.
 */
#include "scan/scansummary.h"

#include "support/numbertext.h"

void ScanSummary::Add(ResultList list, bool sameGroup, std::uint64_t size)
{
    if (list == ResultList::Empty)
        ++EmptyFiles;
    else if (sameGroup)
        CopyBytes += size;
    else
        ++Groups;
}

std::string SummaryText(const ScanSummary& summary)
{
    // The groups clause appears even when none was found, as "Found 0 groups".
    std::string text = "Found " + std::to_string(summary.Groups) + " groups of identical files; the copies take "
        + SizeText(summary.CopyBytes, false).Data() + ".";
    if (summary.EmptyFiles != 0)
        text += " " + std::to_string(summary.EmptyFiles) + " empty files were listed apart.";
    return text;
}
