// Handing result entries to the user interface.
#pragma once

#include "scan/scanhost.h"

#include <cstdint>
#include <string_view>

// Fills a PendingEntry and hands it to the host, which adds it to its list
// before this returns.
// listOffset and listLength: the file's record in the file list.
void PublishEntry(ScanHost& host, ResultList list, std::string_view path, bool sameGroup, std::uint64_t size,
                  const FileIdentity& identity, std::uint64_t listOffset = 0, std::uint32_t listLength = 0);
