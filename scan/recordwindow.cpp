/*
 * Holds in memory the file-list records of a chosen set of size-index positions. Load orders them
 * by their offset in the list, lays them back to back in one buffer, and fetches them with
 * ReadRecordsInto. Holds and Get then answer from that buffer.
 */
#include "scan/recordwindow.h"

#include "scan/recordreads.h"
#include "support/radixsort.h"

bool RecordWindow::Load(AFile& list, const SizeIndex& index, const std::vector<std::uint32_t>& positions)
{
    slots.clear();
    if (positions.empty())
        return true;
    first = positions.front();
    // One slot for every position from the first to the last, holes included: positions {5, 7, 9}
    // give five slots, and slots 1 and 3 stay none.
    slots.assign(positions.back() - first + 1, none);
    // The records are held in the order they lie in the list.
    std::vector<std::uint32_t> byOffset(positions);
    RadixSort(byOffset, [&index](std::uint32_t p) { return static_cast<std::uint64_t>(index[p].Offset); });
    std::vector<WantedRecord> wanted;
    wanted.reserve(byOffset.size());
    std::uint64_t total = 0;
    for (std::uint32_t p : byOffset) {
        const auto length = static_cast<std::uint32_t>(index[p].Length);
        // Starts follow list order, not index order, so each read's records land contiguously in
        // the buffer.
        slots[p - first] = static_cast<std::uint32_t>(total);
        wanted.push_back(WantedRecord{index[p].Offset, length, total});
        total += length;
    }
    // The buffer only grows and is released before the larger one is made, so two are never held
    // at once.
    if (total > room) {
        bytes.reset();
        bytes = std::make_unique_for_overwrite<unsigned char[]>(total);
        room = total;
    }
    if (ReadRecordsInto(list, wanted, bytes.get()))
        return true;
    // With no slots, Holds is false for every position after a failed load.
    slots.clear();
    return false;
}

bool RecordWindow::Holds(std::uint32_t position) const
{
    return position >= first && position - first < slots.size() && slots[position - first] != none;
}

void RecordWindow::Get(std::uint32_t position, FileRecord& record) const
{
    const unsigned char* at = bytes.get() + slots[position - first];
    std::uint32_t length = 0;
    // Load has already checked that each record's decoded length is the one the index gave.
    DecodeFileRecord(at, FileRecordLength(at), record, length);
}
