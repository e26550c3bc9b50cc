// Reading ahead of the comparison while the files it compares are not in the
// page cache. The comparison reads one file at a time (two, on both cores),
// and each read of a file the cache lacks waits for the disk, which idles in
// between. A reader thread asks for the first bytes of the files of the
// coming runs instead, many at once and in the order of their file numbers,
// which is close to their order on the disk; the comparison then finds them
// cached. Whether files are cached is seen from what the process had to read
// from storage, so a scan of cached files starts no thread and opens nothing
// twice.
//
// Reading ahead decides nothing: the comparison still opens, checks and
// reads every file itself, so a file that is missing, changed or no regular
// file when read ahead is only not read ahead.
#pragma once

#include "scan/filelist.h"
#include "scan/roots.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

class ReadAhead {
public:
    explicit ReadAhead(const ScanRoots& roots);
    // Returns once the reader has finished the file at hand; the others queued are dropped.
    ~ReadAhead();
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // Whether reading ahead pays now: the comparison's own reads have had
    // to wait for storage, and the reader has not found since that the files
    // it was given were cached already. Starts the reader the first time.
    bool Wanted();

    // The comparison has come to position of the size index: files before it
    // are no longer read ahead.
    void Reached(std::uint32_t position);

    // Whether the file of a position after the one reached, listed with
    // size bytes, is to be given now. Files are taken in batches, so that
    // the reader can order many by file number: once the files given reach
    // far enough ahead, none is taken until the comparison has come half
    // that way.
    bool Takes(std::uint32_t position, std::uint64_t size);

    // Gives the reader the file of a position it takes, positions in
    // ascending order.
    void Add(std::uint32_t position, const FileRecord& record);

private:
    struct File {
        std::uint32_t Position;
        std::uint32_t Root;
        std::uint64_t Device, FileId;
        std::uint64_t Length;  // read ahead from the start
        std::string Relative;  // below the root
    };

    // What all threads but the reader have read from storage.
    std::uint64_t ComparisonReads() const;
    void Read();
    // Reads ahead a batch of files; true when nearly all of them were cached.
    bool ReadBatch(std::vector<File>& batch);
    void ReadOne(const File& file) const;

    const ScanRoots& roots;

    // Kept by the comparison's thread alone.
    std::uint32_t reached = 0;
    std::deque<std::pair<std::uint32_t, std::uint64_t>> given;  // positions and lengths at or after reached
    std::uint64_t givenBytes = 0;
    bool filling = true;

    std::mutex guard;
    std::condition_variable wake;
    std::deque<File> queue;  // guarded
    bool active = false;  // guarded
    // What all threads but the reader had read from storage when reading
    // ahead last stopped, or when the comparison began. Guarded.
    std::uint64_t comparisonReadsSince;
    std::atomic<bool> quit{false};
    std::atomic<std::uint64_t> readerReads{0};  // what the reader had to read from storage
    std::thread reader;
};
