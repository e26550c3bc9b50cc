// One entry of a results list, and the rules that read it: ordering and
// row colour.
#pragma once

#include "platform/fileidentity.h"

#include <QColor>
#include <QString>

#include <cstdint>

struct ResultEntry {
    // The file's path as the scan found it, byte for byte and closed by a NUL
    // (a path holds none): every command uses these bytes; only the display
    // decodes them. They live in the list's PathStore.
    const char* path = "";
    // Its "File Size" column is the short-form text of size, made when shown.
    std::uint64_t size = 0;
    // The file the scan compared: a deletion goes ahead only while the path
    // still leads to it, unchanged.
    FileIdentity identity;
    // Entries of one group carry equal numbers and stand next to each other.
    std::uint32_t group = 0;
    // "Group Id" column: the group number when the entry was added. Never
    // rewritten, so after renumbering it may differ from group. A number
    // never exceeds the count of entries, an int, so the tick shares its word.
    std::uint32_t groupId : 31 = 0;
    bool checked : 1 = false;
};
// A million entries are a list's bulk: no padding.
static_assert(sizeof(ResultEntry) == 48);

// The identical-files order: larger files first; among equal sizes, higher
// group numbers first. Negative when first goes before second, positive when
// after, zero for entries of one group (equal size and number), which a stable
// sort keeps in their order.
int lstResultsCCompare(const ResultEntry& first, const ResultEntry& second);

// Row colour of the identical-files list: white for an odd group number,
// light green for an even one. Only the lowest bit decides, so neighbouring
// groups alternate.
QColor GroupRowColour(std::uint32_t group);
