/*
 * Reports which pages of a file sit in the kernel page cache by asking mincore about a read-only
 * mapping, and can evict a file's pages before checking that they are gone.
 */
#include "tests/common/page_cache.h"

#include <chrono>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// The cache state of each page of the file's first length bytes (all of
// them for length 0), by mincore on a mapping that touches none of them;
// empty when the file cannot be mapped.
std::vector<unsigned char> PagesOf(const std::string& path, std::uint64_t length)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    struct stat st;
    std::vector<unsigned char> pages;
    // An empty or unstatable file yields no pages, so InPageCache and NoneInPageCache both return
    // false for it.
    if (::fstat(fd, &st) == 0 && st.st_size > 0) {
        // A length of 0, or one beyond the file, covers the whole file.
        const std::uint64_t mapped = length == 0 || length > static_cast<std::uint64_t>(st.st_size)
            ? static_cast<std::uint64_t>(st.st_size)
            : length;
        void* map = ::mmap(nullptr, mapped, PROT_READ, MAP_SHARED, fd, 0);
        if (map != MAP_FAILED) {
            const std::uint64_t page = static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
            // Rounds up to whole pages: 5000 bytes with 4096-byte pages gives 2 entries.
            pages.resize((mapped + page - 1) / page);
            // mincore fills one byte per page; bit 0 is set when that page is resident.
            if (::mincore(map, mapped, pages.data()) != 0)
                pages.clear();
            ::munmap(map, mapped);
        }
    }
    ::close(fd);
    return pages;
}

}  // namespace

bool DropFromPageCache(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    ::fdatasync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
    // The hint is only advisory, so success means the check found no page still cached.
    return NoneInPageCache(path);
}

bool InPageCache(const std::string& path, std::uint64_t length)
{
    const std::vector<unsigned char> pages = PagesOf(path, length);
    if (pages.empty())
        return false;
    for (unsigned char page : pages) {
        // A single missing page means the range is not fully cached.
        if (!(page & 1))
            return false;
    }
    return true;
}

bool NoneInPageCache(const std::string& path)
{
    const std::vector<unsigned char> pages = PagesOf(path, 0);
    if (pages.empty())
        return false;
    for (unsigned char page : pages) {
        if (page & 1)
            return false;
    }
    return true;
}

bool Eventually(const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Polls every millisecond for up to 10 seconds; the condition is always checked at least once.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
