#include "scan/roots.h"

#include "platform/lasterror.h"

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

std::string ScanRoots::Name(std::uint32_t root) const
{
    const std::string& prefix = roots[root].Prefix;
    return prefix.size() > 1 ? prefix.substr(0, prefix.size() - 1) : prefix;
}

bool ScanRoots::StillWalked(std::uint32_t root, std::string& reason) const
{
    if (roots[root].Folder.IsAt(roots[root].Prefix))
        return true;
    reason = GetLastError() == ERROR_FILE_INVALID ? std::string("another folder stands at its path now")
                                                  : platform::LastErrorReason();
    return false;
}
