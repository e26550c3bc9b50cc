#include "scan/publish.h"

void PublishEntry(ScanHost& host, ResultList list, std::string_view path, bool sameGroup, std::uint64_t size,
                  const FileIdentity& identity)
{
    const PendingEntry entry{list, path, sameGroup, size, identity};
    host.AddResultEntry(entry);
}
