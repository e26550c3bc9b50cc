// A copy that is to stay while another goes must be another file, still the
// one the scan compared, holding the same bytes now.
#include "platform/identicalcopy.h"
#include "tests/common/file_tree.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <future>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void WriteFile(const std::string& path, const std::string& bytes)
{
    // Creates or empties the file, then writes the bytes as they are.
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string WithByteChanged(std::string bytes, std::size_t at)
{
    // The xor with a nonzero value always changes the byte: 'a' (0x61) becomes 0x3b.
    bytes[at] = static_cast<char>(bytes[at] ^ 0x5a);
    return bytes;
}

// Bytes that differ from block to block, so that a block compared with the
// wrong one differs too.
std::string Pattern(std::size_t size)
{
    std::string bytes(size, '\0');
    for (std::size_t n = 0; n < size; ++n)
        bytes[n] = static_cast<char>((n * 7919 + n / 4096) & 0xff);
    return bytes;
}

platform::ExpectedFile ExpectedAt(const std::string& path)
{
    struct stat st;
    // lstat, so a link is measured as itself: identity and size as a scan would record them.
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return platform::ExpectedFile{IdentityOfFile(path), static_cast<std::uint64_t>(st.st_size)};
}

// Changes the file's bytes in place and puts its times back, as `touch -r`
// would: only its bytes tell that it changed.
void ChangeKeepingTimes(const std::string& path, const std::string& bytes, off_t at)
{
    struct stat before;
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(::pwrite(fd, bytes.data(), bytes.size(), at), static_cast<ssize_t>(bytes.size()));
    ::close(fd);
    // The access and modification times read before the write; utimensat with flag 0 sets them on
    // the file path names.
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// IsIdenticalCopy, or nothing when it is still busy after a few seconds. Then
// a writer opens path, which releases an open waiting on a FIFO.
std::optional<bool> CompareWithinSeconds(int fd, const std::string& path, const platform::ExpectedFile& expected)
{
    // On a thread of its own, so that a call stuck opening a FIFO cannot hang the test.
    auto result = std::async(std::launch::async, platform::IsIdenticalCopy, fd, path, expected);
    if (result.wait_for(std::chrono::seconds(5)) == std::future_status::ready)
        return result.get();
    // A write-only open without O_TRUNC leaves the bytes alone; with O_NONBLOCK it does not wait
    // for a reader itself, while a reader blocked on the FIFO is let go.
    const int writer = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    // The call must finish before this returns, since its arguments and the descriptor are the
    // caller's.
    result.wait();
    if (writer >= 0)
        ::close(writer);
    return std::nullopt;
}

TEST(IdenticalCopy, OnlyAnotherUnchangedFileWithTheSameBytesNowIsACopy)
{
    const std::string small = "the same bytes in both files\n";
    // Large cases span several 128 KiB blocks: 5 × block + 3 ends 3 bytes into a block, 32 × block
    // ends on a whole block.
    constexpr std::size_t block = 128 * 1024;
    struct Case {
        const char* name;
        // Whether IsIdenticalCopy must answer true for the copy.
        std::string content;  // of the file open on the descriptor
        // Makes the copy, before the scan records it.
        void (*makeCopy)(const std::string& content, const std::string& copy, const std::string& original);
        // What happens to it after the scan; may be null.
        void (*afterScan)(const std::string& content, const std::string& copy);
        bool identical;
    };
    // The plain copy: the same bytes in another file.
    const auto same = [](const std::string& content, const std::string& copy, const std::string&) {
        WriteFile(copy, content);
    };
    const Case cases[] = {
        {"identical copy", small, same, nullptr, true},
        {"both empty", "", same, nullptr, true},
        {"first byte differs", small,
         [](const std::string& content, const std::string& copy, const std::string&) {
             WriteFile(copy, WithByteChanged(content, 0));
         },
         nullptr, false},
        {"last byte differs", small,
         [](const std::string& content, const std::string& copy, const std::string&) {
             WriteFile(copy, WithByteChanged(content, content.size() - 1));
         },
         nullptr, false},
        {"longer than the open file", small,
         [](const std::string& content, const std::string& copy, const std::string&) {
             WriteFile(copy, content + "!");
         },
         nullptr, false},
        {"shorter than the open file", small,
         [](const std::string& content, const std::string& copy, const std::string&) {
             WriteFile(copy, content.substr(0, content.size() - 1));
         },
         nullptr, false},
        {"rewritten in place, its times put back", small, same,
         [](const std::string& content, const std::string& copy) {
             ChangeKeepingTimes(copy, "X", static_cast<off_t>(content.size() / 2));
         },
         false},
        {"grown, its times put back", small, same,
         [](const std::string& content, const std::string& copy) {
             ChangeKeepingTimes(copy, "more", static_cast<off_t>(content.size()));
         },
         false},
        {"a second name of the open file", small,
         [](const std::string&, const std::string& copy, const std::string& original) {
             ::link(original.c_str(), copy.c_str());
         },
         nullptr, false},
        {"now a link to itself elsewhere", small, same,
         [](const std::string&, const std::string& copy) {
             ::rename(copy.c_str(), (copy + ".moved").c_str());
             ::symlink((copy + ".moved").c_str(), copy.c_str());
         },
         false},
        {"now a FIFO", small, same,
         [](const std::string&, const std::string& copy) {
             ::unlink(copy.c_str());
             ::mkfifo(copy.c_str(), 0600);
         },
         false},
        {"gone", small, same, [](const std::string&, const std::string& copy) { ::unlink(copy.c_str()); }, false},
        {"large identical copy", Pattern(5 * block + 3), same, nullptr, true},
        {"large copy of whole blocks", Pattern(32 * block), same, nullptr, true},
        {"large copy differing in its last byte", Pattern(5 * block + 3),
         [](const std::string& content, const std::string& copy, const std::string&) {
             WriteFile(copy, WithByteChanged(content, content.size() - 1));
         },
         nullptr, false},
        {"large copy differing at a block's start", Pattern(5 * block + 3),
         [](const std::string& content, const std::string& copy, const std::string&) {
             WriteFile(copy, WithByteChanged(content, 3 * block));
         },
         nullptr, false},
    };
    FileTree tree;
    int n = 0;
    for (const Case& c : cases) {
        // Each case in its own numbered folder, so that no file of one case is seen by another.
        const std::string folder = tree.MakeFolder(std::to_string(++n));
        const std::string original = folder + "/original";
        const std::string copy = folder + "/copy";
        WriteFile(original, c.content);
        // The order matters: the copy is made, then recorded as the scan saw it, and only then
        // changed.
        c.makeCopy(c.content, copy, original);
        const platform::ExpectedFile expected = ExpectedAt(copy);
        if (c.afterScan != nullptr)
            c.afterScan(c.content, copy);

        // The descriptor is on the original, the copy is named by path.
        const int fd = ::open(original.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0) << c.name;
        // Where the descriptor stands must not matter.
        ::lseek(fd, 0, SEEK_END);
        // A call that timed out gives nothing, which never equals the expected answer.
        EXPECT_EQ(CompareWithinSeconds(fd, copy, expected), std::optional<bool>(c.identical)) << c.name;
        ::close(fd);
    }
}

}  // namespace
