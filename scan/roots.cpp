#include "scan/roots.h"

std::uint32_t ScanRoots::Add(std::string prefix, platform::Folder folder)
{
    roots.push_back(Root{std::move(prefix), std::move(folder)});
    return static_cast<std::uint32_t>(roots.size() - 1);
}

const platform::Folder* ScanRoots::FolderOf(const FileRecord& record) const
{
    return record.Root < roots.size() ? &roots[record.Root].Folder : nullptr;
}

std::string ScanRoots::RelativePath(const FileRecord& record) const
{
    if (record.Root >= roots.size())
        return {};
    const std::string& prefix = roots[record.Root].Prefix;
    if (record.Path.size() <= prefix.size() || record.Path.compare(0, prefix.size(), prefix) != 0)
        return {};
    return record.Path.substr(prefix.size());
}
