// The file list written and read in large blocks: records that straddle
// block boundaries, a list cut short or damaged, a write that fails, and
// records fetched for a scattered stretch of the index.
#include "scan/filelist.h"
#include "scan/listreader.h"
#include "scan/listwriter.h"
#include "scan/recordwindow.h"
#include "scan/scanstate.h"
#include "scan/sizeindex.h"
#include "tests/common/box_responder.h"
#include "tests/common/file_tree.h"
#include "tests/common/scoped.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <random>
#include <unistd.h>

namespace {

class FileListTest : public ::testing::Test {
protected:
    FileTree tree;
    ScopedCurrentDirectory inTree{tree.Path()};
    BoxResponder boxes;

    // Records whose paths run from short to the longest a record holds, so
    // that they straddle every block boundary somewhere.
    static std::vector<FileRecord> Records(std::uint32_t count)
    {
        std::mt19937_64 random(99);
        std::vector<FileRecord> records;
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::size_t length = i % 97 == 0 ? MaxRecordPath : 1 + random() % 300;
            std::string path = "/" + std::to_string(i) + "/";
            path.resize(std::max(length, path.size()), static_cast<char>('a' + i % 26));
            records.push_back(FileRecord{random() % 100000 + (i % 5 == 0 ? 0x100000000ull : 0), i, i % 3,
                                         FileIdentity{random(), random(), random()}, path});
        }
        return records;
    }

    // Writes the records through a writer into a new list, left open.
    void WriteList(AFile& list, const std::vector<FileRecord>& records)
    {
        ASSERT_TRUE(list.Create(tree.Path("list").c_str()));
        FileListWriter writer(list);
        for (const FileRecord& record : records)
            ASSERT_TRUE(writer.Add(record));
        ASSERT_TRUE(writer.Flush());
        EXPECT_EQ(writer.Written(), records.size());
    }
};

bool SameRecord(const FileRecord& a, const FileRecord& b)
{
    return a.Size == b.Size && a.Index == b.Index && a.Root == b.Root && a.Identity == b.Identity && a.Path == b.Path;
}

TEST_F(FileListTest, RecordsWrittenInBlocksReadBackWholeAndInOrder)
{
    const std::vector<FileRecord> records = Records(6000);
    AFile list;
    WriteList(list, records);
    list.SeekB(0);
    for (const FileRecord& written : records) {
        FileRecord read;
        ASSERT_TRUE(ReadFileRecord(list, read));
        ASSERT_TRUE(SameRecord(read, written)) << written.Index;
    }
    FileListReader reader(list);
    for (const FileRecord& written : records) {
        std::uint64_t size = 0;
        std::uint32_t length = 0;
        ASSERT_TRUE(reader.Next(size, length)) << written.Index;
        ASSERT_EQ(size, written.Size);
        ASSERT_EQ(length, FileRecordSize(written.Path.size()));
    }
    std::uint64_t size = 0;
    std::uint32_t length = 0;
    EXPECT_FALSE(reader.Next(size, length)) << "nothing follows the last record";
    list.Close();
}

// The reader refuses what is not a whole, well-formed record, wherever the
// damage falls relative to its blocks.
TEST_F(FileListTest, TheReaderRefusesAListCutShortOrDamaged)
{
    const std::vector<FileRecord> records = Records(3000);
    struct Case {
        const char* name;
        std::function<void(int fd, off_t lastRecord, off_t end)> damage;
    };
    const Case cases[] = {
        {"cut inside the last header", [](int fd, off_t last, off_t) { ASSERT_EQ(::ftruncate(fd, last + 20), 0); }},
        {"cut inside the last path", [](int fd, off_t, off_t end) { ASSERT_EQ(::ftruncate(fd, end - 1), 0); }},
        {"a path longer than any record holds",
         [](int fd, off_t last, off_t) {
             const unsigned char tooLong[2] = {0xFF, 0xFF};
             ASSERT_EQ(::pwrite(fd, tooLong, 2, last), 2);
         }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        AFile list;
        WriteList(list, records);
        off_t end = 0;
        for (const FileRecord& record : records)
            end += static_cast<off_t>(FileRecordSize(record.Path.size()));
        const off_t last = end - static_cast<off_t>(FileRecordSize(records.back().Path.size()));
        const int fd = ::open(tree.Path("list").c_str(), O_RDWR);
        test.damage(fd, last, end);
        ::close(fd);
        FileListReader reader(list);
        std::uint64_t size = 0;
        std::uint32_t length = 0;
        for (std::size_t i = 0; i + 1 < records.size(); ++i)
            ASSERT_TRUE(reader.Next(size, length)) << i;
        EXPECT_FALSE(reader.Next(size, length));
        list.Close();
    }
}

// A write that fails is reported, and the records of that block do not
// count as written.
TEST_F(FileListTest, AFailedWriteCountsOnlyWhatReachedTheList)
{
    const std::vector<FileRecord> records = Records(4000);
    AFile list;
    ASSERT_TRUE(list.Create(tree.Path("list").c_str()));
    FileListWriter writer(list);
    std::size_t added = 0;
    while (added < 2000 && writer.Add(records[added]))
        ++added;
    ASSERT_EQ(added, 2000u) << "the first blocks are written";
    const std::uint32_t before = writer.Written();
    list.Close();  // every later write fails
    bool failed = false;
    for (std::size_t i = added; i < records.size() && !failed; ++i)
        failed = !writer.Add(records[i]);
    if (!failed)
        failed = !writer.Flush();
    EXPECT_TRUE(failed);
    EXPECT_EQ(writer.Written(), before);
    ASSERT_FALSE(boxes.Boxes().empty());
    EXPECT_EQ(boxes.Boxes().front().caption, "AFile::Write()");
}

// The records of scattered positions of a sorted index, fetched together,
// are the records written there; others are not held.
TEST_F(FileListTest, AWindowHoldsExactlyTheRecordsOfItsPositions)
{
    const std::vector<FileRecord> records = Records(20000);
    AFile list;
    WriteList(list, records);
    SizeIndex index;
    ASSERT_EQ(AnalyseSizes(list, index, static_cast<std::uint32_t>(records.size())), StepResult::Completed);
    std::vector<std::uint32_t> positions;
    for (std::uint32_t p = 100; p < 15000; p += 1 + p % 7)
        positions.push_back(p);
    RecordWindow window;
    ASSERT_TRUE(window.Load(list, index, positions));
    std::size_t next = 0;
    for (std::uint32_t p = 0; p < index.size(); ++p) {
        const bool wanted = next < positions.size() && positions[next] == p;
        ASSERT_EQ(window.Holds(p), wanted) << p;
        if (!wanted)
            continue;
        ++next;
        FileRecord fetched;
        window.Get(p, fetched);
        FileRecord direct;
        ASSERT_TRUE(FetchFileRecord(list, index[p].Offset, direct));
        ASSERT_TRUE(SameRecord(fetched, direct)) << p;
        ASSERT_EQ(fetched.Size, index[p].Size);
    }
    // A list cut short since the index was built: the window refuses it.
    ASSERT_EQ(::truncate(tree.Path("list").c_str(), 1000), 0);
    EXPECT_FALSE(window.Load(list, index, positions));
    EXPECT_FALSE(window.Holds(positions.front()));
    list.Close();
}

}  // namespace
