#include "scan/readahead.h"

#include "platform/fileio.h"
#include "platform/pagecache.h"

#include <algorithm>
#include <system_error>
#include <tuple>

namespace {

// Reading ahead starts once the comparison has had to read this much from
// storage: a scan of cached files reads next to nothing.
constexpr std::uint64_t startingReads = 1u << 20;
// How far the files given reach ahead of the comparison, in positions and
// in bytes: far enough for the disk to have many reads at hand, near enough
// that what is read ahead is still cached when the comparison comes to it.
constexpr std::uint32_t leadFiles = 8192;
constexpr std::uint64_t leadBytes = 64u << 20;
// Of each file, its start: all of most small files, which are compared
// whole, and the head of a larger one, which is read first.
constexpr std::uint64_t readAheadBytes = 64u << 10;
// A batch ordered by file number; one this long that found its files cached
// stops reading ahead until the comparison's reads need storage again.
// Cached means all but a small share: a few files the system let go of cost
// the comparison less than opening every file twice.
constexpr std::size_t batchFiles = 2048;
constexpr std::size_t cachedBatch = 64;
constexpr std::uint64_t uncachedShare = 8;  // one part in this many
constexpr std::uint64_t pageBytes = 4096;

}  // namespace

ReadAhead::ReadAhead(const ScanRoots& scanRoots)
    : roots(scanRoots), comparisonReadsSince(platform::ProcessStorageReads())
{
}

std::uint64_t ReadAhead::ComparisonReads() const
{
    return platform::ProcessStorageReads() - readerReads;
}

ReadAhead::~ReadAhead()
{
    {
        const std::lock_guard<std::mutex> lock(guard);
        quit = true;
        queue.clear();
    }
    wake.notify_one();
    if (reader.joinable())
        reader.join();
}

bool ReadAhead::Wanted()
{
    const std::lock_guard<std::mutex> lock(guard);
    if (active || ComparisonReads() - comparisonReadsSince < startingReads)
        return active;
    // Without a thread to spare, the comparison reads alone.
    try {
        if (!reader.joinable())
            reader = std::thread(&ReadAhead::Read, this);
    } catch (const std::system_error&) {
        return false;
    }
    active = true;
    return true;
}

void ReadAhead::Reached(std::uint32_t position)
{
    reached = position;
    while (!given.empty() && given.front().first < position) {
        givenBytes -= given.front().second;
        given.pop_front();
    }
    if (given.size() <= leadFiles / 2 && givenBytes <= leadBytes / 2)
        filling = true;
    const std::lock_guard<std::mutex> lock(guard);
    while (!queue.empty() && queue.front().Position < position)
        queue.pop_front();
}

bool ReadAhead::Takes(std::uint32_t position, std::uint64_t size)
{
    if (filling && (position >= reached + leadFiles || givenBytes + std::min(size, readAheadBytes) > leadBytes))
        filling = false;
    return filling;
}

void ReadAhead::Add(std::uint32_t position, const FileRecord& record)
{
    const std::uint64_t length = std::min(record.Size, readAheadBytes);
    given.emplace_back(position, length);
    givenBytes += length;
    const std::string relative = roots.RelativePath(record);
    if (relative.empty())
        return;
    {
        const std::lock_guard<std::mutex> lock(guard);
        queue.push_back(File{position, record.Root, record.Identity.Device, record.Identity.FileId, length, relative});
    }
    wake.notify_one();
}

void ReadAhead::Read()
{
    std::unique_lock<std::mutex> lock(guard);
    for (;;) {
        wake.wait(lock, [this] { return quit || !queue.empty(); });
        if (quit)
            return;
        const std::size_t taken = std::min(queue.size(), batchFiles);
        std::vector<File> batch(std::make_move_iterator(queue.begin()),
                                std::make_move_iterator(queue.begin() + static_cast<std::ptrdiff_t>(taken)));
        queue.erase(queue.begin(), queue.begin() + static_cast<std::ptrdiff_t>(taken));
        lock.unlock();
        const bool cached = ReadBatch(batch);
        lock.lock();
        if (cached && batch.size() >= cachedBatch) {
            active = false;
            queue.clear();
            comparisonReadsSince = ComparisonReads();
        }
    }
}

bool ReadAhead::ReadBatch(std::vector<File>& batch)
{
    std::sort(batch.begin(), batch.end(), [](const File& a, const File& b) {
        return std::tie(a.Device, a.FileId) < std::tie(b.Device, b.FileId);
    });
    const std::uint64_t before = platform::ThreadStorageReads();
    std::uint64_t asked = 0;  // in whole pages, as the cache holds files
    for (const File& file : batch) {
        if (quit)
            break;
        ReadOne(file);
        asked += (file.Length + pageBytes - 1) / pageBytes * pageBytes;
    }
    const std::uint64_t read = platform::ThreadStorageReads() - before;
    readerReads += read;
    return read * uncachedShare < asked;
}

void ReadAhead::ReadOne(const File& file) const
{
    const HANDLE opened = roots.Folder(file.Root).OpenFileBelow(file.Relative);
    if (opened == INVALID_HANDLE_VALUE)
        return;
    platform::ReadAheadFile(opened, 0, file.Length);
    CloseHandle(opened);
}
