#include "scan/walkahead.h"

#include "platform/pagecache.h"

#include <algorithm>
#include <iterator>
#include <system_error>

namespace {

// Helpers start once the walk has had to read this much from storage: a
// walk of cached folders reads nothing.
constexpr std::uint64_t startingReads = 256u << 10;
// Folders read at once: they wait for the disk, not for a core.
constexpr int helperCount = 4;
// How many folders the helpers keep ahead of the walk, and how many they
// keep at hand to read: of a folder with more subfolders, the last ones met
// are left to the walk.
constexpr std::uint64_t leadFolders = 256;
constexpr std::size_t mostPending = 4096;
// After this many folders in a row found cached, the helpers rest until the
// walk has to read from storage again: reading cached folders twice would
// only take a core from the walk.
constexpr std::uint64_t restAfter = 64;

}  // namespace

WalkAhead::WalkAhead(const platform::Folder& walkedRoot, std::string rootPrefix)
    : root(walkedRoot), prefix(std::move(rootPrefix)), walkReadsSince(platform::ThreadStorageReads())
{
}

WalkAhead::~WalkAhead()
{
    {
        const std::lock_guard<std::mutex> lock(guard);
        quit = true;
    }
    wake.notify_all();
    for (std::thread& helper : helpers)
        helper.join();
}

void WalkAhead::Entered(const std::string& path)
{
    const std::uint64_t walkReads = platform::ThreadStorageReads();
    {
        const std::lock_guard<std::mutex> lock(guard);
        if (reading) {
            ++entered;
        } else if (rested) {
            // What the walk reads from now on tells whether to go on.
            walkReadsSince = walkReads;
            rested = false;
            return;
        } else if (walkReads - walkReadsSince >= startingReads) {
            reading = true;
            entered = 0;
            taken = 0;
            cachedInARow = 0;
            // The path below the root, without its final "/".
            toRead = ComingAfter(path.size() > prefix.size() ? path.substr(prefix.size(), path.size() - prefix.size() - 1)
                                                             : std::string());
        } else {
            return;
        }
    }
    // Without threads to spare, the walk reads alone.
    try {
        while (helpers.size() < helperCount)
            helpers.emplace_back(&WalkAhead::Help, this);
    } catch (const std::system_error&) {
    }
    wake.notify_all();
}

std::vector<WalkAhead::Pending> WalkAhead::ComingAfter(const std::string& relative)
{
    // The rest of each folder above, the outermost first, so that the
    // nearest lies on top; then the folder entered.
    std::vector<Pending> coming;
    for (std::string::size_type from = 0; !relative.empty();) {
        const std::string::size_type slash = relative.find('/', from);
        const std::string::size_type end = slash == std::string::npos ? relative.size() : slash;
        coming.push_back(Pending{relative.substr(0, from == 0 ? 0 : from - 1), relative.substr(from, end - from)});
        if (slash == std::string::npos)
            break;
        from = slash + 1;
    }
    coming.push_back(Pending{relative, ""});
    return coming;
}

void WalkAhead::Help()
{
    std::unique_lock<std::mutex> lock(guard);
    for (;;) {
        wake.wait(lock, [this] { return quit || (reading && !toRead.empty() && taken < entered + leadFolders); });
        if (quit)
            return;
        const Pending next = std::move(toRead.back());
        toRead.pop_back();
        ++taken;
        lock.unlock();
        const std::uint64_t before = platform::ThreadStorageReads();
        std::vector<Pending> subfolders = Read(next);
        const bool cached = platform::ThreadStorageReads() == before;
        lock.lock();
        if (!reading)
            continue;
        cachedInARow = cached ? cachedInARow + 1 : 0;
        if (cachedInARow >= restAfter) {
            reading = false;
            rested = true;
            toRead.clear();
            continue;
        }
        // The first subfolder on top: the walk meets it first.
        subfolders.resize(std::min(subfolders.size(), mostPending - std::min(mostPending, toRead.size())));
        std::move(subfolders.rbegin(), subfolders.rend(), std::back_inserter(toRead));
        wake.notify_all();
    }
}

std::vector<WalkAhead::Pending> WalkAhead::Read(const Pending& pending) const
{
    const platform::Folder below = pending.Relative.empty() ? platform::Folder() : root.OpenBelow(pending.Relative);
    const platform::Folder& folder = pending.Relative.empty() ? root : below;
    std::vector<Pending> subfolders;
    if (!folder.IsOpen())
        return subfolders;
    platform::FolderEntries entries(folder, pending.Relative.empty() ? prefix : prefix + pending.Relative + '/');
    if (!entries.IsOpen())
        return subfolders;
    bool reached = pending.After.empty();
    WIN32_FIND_DATAA entry;
    while (!quit && entries.Next(entry)) {
        if (!reached) {
            reached = pending.After == entry.cFileName;
            continue;
        }
        // Links and virtual file systems are marked as the system's.
        const DWORD attributes = entry.dwFileAttributes;
        if ((attributes & FILE_ATTRIBUTE_DIRECTORY) && !(attributes & FILE_ATTRIBUTE_SYSTEM)
            && subfolders.size() < mostPending)
            subfolders.push_back(Pending{
                pending.Relative.empty() ? std::string(entry.cFileName) : pending.Relative + '/' + entry.cFileName, ""});
    }
    return subfolders;
}
