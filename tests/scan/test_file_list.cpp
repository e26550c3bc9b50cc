/*
 * Builds a file list directly from given paths and sizes. It writes one record per file, carrying
 * the next record number and the identity the path has at that moment, and remembers the offset at
 * which each record starts.
 */
#include "tests/scan/test_file_list.h"

#include "platform/findfile.h"
#include "scan/filelist.h"

#include <fstream>
#include <stdexcept>

namespace {

// The identity the file has now; a file that is not there has none.
FileIdentity CurrentIdentity(const std::string& path)
{
    // A path that FindFirstFileA cannot find yields an empty identity; a found handle is closed
    // before the identity is returned.
    WIN32_FIND_DATAA entry;
    const HANDLE found = FindFirstFileA(path.c_str(), &entry);
    if (found == INVALID_HANDLE_VALUE)
        return {};
    FindClose(found);
    return IdentityOf(entry);
}

}  // namespace

TestFileList::TestFileList(const std::string& listPath, const std::vector<ListedFile>& files)
{
    if (!List.Create(listPath.c_str()))
        throw std::runtime_error("cannot create " + listPath);
    Roots.Add("/", platform::Folder::Open("/"));
    std::uint64_t offset = 0;
    for (const ListedFile& file : files) {
        if (!WriteFileRecord(List, FileRecord{file.Size, Count++, 0, CurrentIdentity(file.Path), file.Path}))
            throw std::runtime_error("cannot write the list");
        PathAt[offset] = file.Path;
        // Offsets advance by each record's written size, so every PathAt key is where its record
        // begins.
        offset += FileRecordSize(file.Path.size());
    }
}

TestFileList::~TestFileList()
{
    if (List.IsOpen)
        List.Close();
}

ListedFile WriteSized(const std::string& path, std::uint64_t size, const std::string& pattern)
{
    std::string content;
    content.reserve(size);
    // Example: size 5 with pattern "ab" grows to "ababab" and is then cut to "ababa".
    while (content.size() < size)
        content += pattern;
    content.resize(size);
    std::ofstream(path, std::ios::binary) << content;
    return ListedFile{path, size};
}
