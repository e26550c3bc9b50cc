/*
 * Packs the arguments into one PendingEntry and hands it to the host, whose Path view lasts only
 * for the call.
 */
#include "scan/publish.h"

void PublishEntry(ScanHost& host, ResultList list, std::string_view path, bool sameGroup, std::uint64_t size,
                  const FileIdentity& identity, std::uint64_t listOffset, std::uint32_t listLength)
{
    const PendingEntry entry{list, path, sameGroup, size, identity, listOffset, listLength};
    host.AddResultEntry(entry);
}
