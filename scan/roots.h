// The folders a scan walks, held open from the walk to the last comparison:
// every listed file is opened again below the root it was found under, and
// through no symbolic link, so nothing swapped in while the scan runs can
// lead it outside its roots.
#pragma once

#include "platform/folder.h"
#include "scan/filelist.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class ScanRoots {
public:
    ScanRoots();
    ~ScanRoots();
    ScanRoots(ScanRoots&&) noexcept;
    ScanRoots& operator=(ScanRoots&&) noexcept;

    // Keeps an opened root; returns its number. prefix: the root's path as
    // the paths below it begin, ending in "/".
    std::uint32_t Add(std::string prefix, platform::Folder folder);

    const platform::Folder& Folder(std::uint32_t root) const { return roots[root].Folder; }
    std::uint32_t Count() const { return static_cast<std::uint32_t>(roots.size()); }
    // The root's path as a person names it: without the "/" that paths
    // below it add, but "/" itself.
    std::string Name(std::uint32_t root) const;
    // Whether the root's path still leads to the folder walked, which it no
    // longer does when the root or a folder above it was renamed or
    // replaced; reason says why not.
    bool StillWalked(std::uint32_t root, std::string& reason) const;
    // The open root of a record, or null when the record names none.
    const platform::Folder* FolderOf(const FileRecord& record) const;
    // The record's path below its root; empty when it does not lie there.
    std::string RelativePath(const FileRecord& record) const;
    // The folder at relative below the root, opened through no link the
    // first time it is asked for and kept for later runs of the comparison,
    // whose files lie in the same folders; a folder that cannot be opened is
    // not open (last error set). Safe to call from several threads at once.
    std::shared_ptr<const platform::Folder> FolderBelow(std::uint32_t root, std::string_view relative) const;

private:
    struct Root {
        std::string Prefix;
        platform::Folder Folder;
    };
    struct OpenedBelow;
    std::vector<Root> roots;
    std::unique_ptr<OpenedBelow> openedBelow;
};
