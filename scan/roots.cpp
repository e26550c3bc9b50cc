/*
 * Keeps the scan's roots by number, with each root's path prefix and open folder. It also maps a
 * record's path to the part below its root. Folders opened below a root are cached in one map
 * shared by all threads under a mutex, keyed by root number and relative path.
 */
#include "scan/roots.h"

#include "platform/lasterror.h"

#include <mutex>
#include <unordered_map>

std::uint32_t ScanRoots::Add(std::string prefix, platform::Folder folder)
{
    roots.push_back(Root{std::move(prefix), std::move(folder)});
    // Numbers are indices into roots, given in the order roots are added.
    return static_cast<std::uint32_t>(roots.size() - 1);
}

// At most this many folders are kept open, far below the open-file limit
// the scan raises; when they are all taken the ones kept are let go.
struct ScanRoots::OpenedBelow {
    static constexpr std::size_t most = 1024;
    std::mutex guard;
    std::unordered_map<std::string, std::shared_ptr<const platform::Folder>> folders;  // by root number and path
};

std::shared_ptr<const platform::Folder> ScanRoots::FolderBelow(std::uint32_t root, std::string_view relative) const
{
    // Key example: root 2 and "a/b" give "2/a/b".
    std::string key = std::to_string(root);
    key.append(1, '/').append(relative);
    {
        const std::lock_guard<std::mutex> lock(openedBelow->guard);
        const auto kept = openedBelow->folders.find(key);
        if (kept != openedBelow->folders.end())
            return kept->second;
    }
    // Opened outside the lock, so two threads may open the same folder; emplace then keeps the
    // first and the second caller still gets its own.
    auto folder = std::make_shared<const platform::Folder>(roots[root].Folder.OpenBelow(std::string(relative)));
    // A folder that failed to open is returned but not kept, so the next request tries again.
    if (!folder->IsOpen())
        return folder;
    const std::lock_guard<std::mutex> lock(openedBelow->guard);
    if (openedBelow->folders.size() >= OpenedBelow::most)
        openedBelow->folders.clear();
    openedBelow->folders.emplace(std::move(key), folder);
    return folder;
}

ScanRoots::ScanRoots() : openedBelow(std::make_unique<OpenedBelow>()) {}
ScanRoots::~ScanRoots() = default;
ScanRoots::ScanRoots(ScanRoots&&) noexcept = default;
ScanRoots& ScanRoots::operator=(ScanRoots&&) noexcept = default;

const platform::Folder* ScanRoots::FolderOf(const FileRecord& record) const
{
    return record.Root < roots.size() ? &roots[record.Root].Folder : nullptr;
}

std::string ScanRoots::RelativePath(const FileRecord& record) const
{
    if (record.Root >= roots.size())
        return {};
    const std::string& prefix = roots[record.Root].Prefix;
    // The path must be longer than the prefix, so the root itself gives empty: with prefix
    // "/data/", "/data/x" gives "x" and "/data/" gives "".
    if (record.Path.size() <= prefix.size() || record.Path.compare(0, prefix.size(), prefix) != 0)
        return {};
    return record.Path.substr(prefix.size());
}

std::string ScanRoots::Name(std::uint32_t root) const
{
    const std::string& prefix = roots[root].Prefix;
    // "/data/" gives "/data"; "/" stays "/".
    return prefix.size() > 1 ? prefix.substr(0, prefix.size() - 1) : prefix;
}

bool ScanRoots::StillWalked(std::uint32_t root, std::string& reason) const
{
    if (roots[root].Folder.IsAt(roots[root].Prefix))
        return true;
    // An IsAt failure with ERROR_FILE_INVALID gets its own text; any other takes the last error's
    // reason.
    reason = GetLastError() == ERROR_FILE_INVALID ? std::string("another folder stands at its path now")
                                                  : platform::LastErrorReason();
    return false;
}
