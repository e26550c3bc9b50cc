// Results lists written as (group, size) rows, for tables of cases.
#pragma once

#include "results/groupsteps.h"
#include "results/pathstore.h"

#include <cstdint>
#include <ostream>
#include <vector>

struct Row {
    std::uint32_t group;
    std::uint64_t size;
    bool operator==(const Row&) const = default;
};

inline void PrintTo(const Row& row, std::ostream* out)
{
    *out << "(" << row.group << ", " << row.size << ")";
}

// Where the paths of entries made outside a list live: as long as the tests.
inline PathStore& TestPaths()
{
    static PathStore paths;
    return paths;
}

// Entries with these rows; each entry's path is "/r<position>".
inline ResultEntries EntriesOf(const std::vector<Row>& rows)
{
    ResultEntries entries;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        ResultEntry entry;
        entry.path = TestPaths().Add("/r" + QByteArray::number(static_cast<qulonglong>(i)));
        entry.group = rows[i].group;
        entry.size = rows[i].size;
        entry.groupId = rows[i].group;
        entries.push_back(entry);
    }
    return entries;
}

inline std::vector<Row> RowsOf(const ResultEntries& entries)
{
    std::vector<Row> rows;
    for (const ResultEntry& entry : entries)
        rows.push_back(Row{entry.group, entry.size});
    return rows;
}

// An entry by what the copy-selection rules read.
struct File {
    std::uint32_t group;
    const char* path;
    std::uint64_t modified = 0;
    std::uint64_t size = 0;
    bool ticked = false;
};

inline ResultEntries EntriesOf(const std::vector<File>& files)
{
    ResultEntries entries;
    for (const File& file : files) {
        ResultEntry entry;
        entry.path = file.path;
        entry.group = file.group;
        entry.size = file.size;
        entry.identity.Modified = file.modified;
        entry.checked = file.ticked;
        entries.push_back(entry);
    }
    return entries;
}
