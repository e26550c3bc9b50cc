// Reading folders ahead of the walk while they are not in the cache. The
// walk reads one folder at a time and looks at its entries one by one, and
// every folder block or file description the cache lacks makes it wait for
// the disk, which idles in between. Helper threads read the folders the
// walk comes to next, each its own, so that the disk serves several at once
// and the walk finds them cached. Whether they are cached is seen from what
// the walk had to read from storage, so a walk of cached folders starts no
// thread.
//
// Reading ahead decides nothing: the walk still reads and describes every
// folder and file itself. The helpers enter no link and no virtual file
// system, and only folders below the root.
#pragma once

#include "platform/folder.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class WalkAhead {
public:
    // root: the open root being walked; prefix: its path, ending in "/".
    // Made on the walk's thread, whose reads it judges by.
    WalkAhead(const platform::Folder& root, std::string prefix);
    // Returns once the helpers have left the folders at hand.
    ~WalkAhead();
    WalkAhead(const WalkAhead&) = delete;
    WalkAhead& operator=(const WalkAhead&) = delete;

    // The walk has entered the folder at path, a folder below the root or
    // the root itself, ending in "/". The helpers start here once the walk
    // has had to read enough from storage, and keep a number of folders
    // ahead of it.
    void Entered(const std::string& path);

private:
    // A folder to read: its path below the root ("" for the root), and the
    // entry after which its reading starts ("" for the first).
    struct Pending {
        std::string Relative;
        std::string After;
    };

    // The folders the walk comes to after it entered the one at relative:
    // those below it, then the rest of each folder above; the next last.
    static std::vector<Pending> ComingAfter(const std::string& relative);
    void Help();
    // Reads the folder's entries, from the one after After on, and describes
    // each; returns its subfolders in the order the walk meets them.
    std::vector<Pending> Read(const Pending& folder) const;

    const platform::Folder& root;
    const std::string prefix;
    std::atomic<bool> quit{false};
    std::vector<std::thread> helpers;  // started and joined by the walk's thread alone

    std::mutex guard;
    std::condition_variable wake;
    // Guarded by guard:
    bool reading = false;  // whether the helpers read ahead
    bool rested = false;  // whether they stopped since the walk last looked
    std::uint64_t walkReadsSince;  // what the walk had read from storage when it last looked
    std::vector<Pending> toRead;  // the next on top
    std::uint64_t entered = 0;  // folders the walk entered since the helpers started
    std::uint64_t taken = 0;  // folders the helpers took up meanwhile
    std::uint64_t cachedInARow = 0;  // folders the helpers found cached, one after another
};
