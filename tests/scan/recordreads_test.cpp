// Records read where they lie in the file list, many reads shared between
// both cores: each record arrives whole at its own place, whatever records
// are wanted; a record that is not where or what it was said to be fails
// the whole fetch.
#include "scan/filelist.h"
#include "scan/recordreads.h"
#include "tests/common/file_tree.h"
#include "tests/scan/test_file_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace {

struct Listed {
    std::uint64_t Offset;
    std::string Path;
};

TEST(RecordReadsTest, EachWantedRecordArrivesWholeAtItsPlace)
{
    const FileTree tree;
    std::mt19937 random(19);
    std::vector<ListedFile> files;
    // Some megabytes of records: many reads, on both cores.
    for (int i = 0; i < 20000; ++i)
        files.push_back(ListedFile{"/nowhere/" + std::string(20 + random() % 280, 'a' + static_cast<char>(i % 26))
                                       + std::to_string(i),
                                   static_cast<std::uint64_t>(i)});
    TestFileList list(tree.Path("list"), files);
    std::vector<Listed> listed;
    for (const auto& [offset, path] : list.PathAt)
        listed.push_back(Listed{offset, path});

    const auto wantedEvery = [&](std::size_t step, std::size_t from) {
        std::vector<std::size_t> chosen;
        for (std::size_t i = from; i < listed.size(); i += step)
            chosen.push_back(i);
        return chosen;
    };
    const std::vector<std::size_t> cases[] = {wantedEvery(1, 0), wantedEvery(7, 3), wantedEvery(900, 11)};
    for (const std::vector<std::size_t>& chosen : cases) {
        SCOPED_TRACE(chosen.size());
        // Destinations in an order of their own.
        std::vector<std::size_t> placed(chosen.size());
        std::iota(placed.begin(), placed.end(), 0u);
        std::shuffle(placed.begin(), placed.end(), random);
        std::vector<std::uint64_t> into(chosen.size());
        std::uint64_t total = 0;
        for (std::size_t k : placed) {
            into[k] = total;
            total += FileRecordSize(listed[chosen[k]].Path.size());
        }
        std::vector<WantedRecord> wanted;
        for (std::size_t k = 0; k < chosen.size(); ++k) {
            const Listed& record = listed[chosen[k]];
            wanted.push_back(WantedRecord{record.Offset, static_cast<std::uint32_t>(FileRecordSize(record.Path.size())),
                                          into[k]});
        }
        std::vector<unsigned char> destination(total);
        ASSERT_TRUE(ReadRecordsInto(list.List, wanted, destination.data()));
        for (std::size_t k = 0; k < chosen.size(); ++k) {
            FileRecord record;
            std::uint32_t length = 0;
            const unsigned char* at = destination.data() + into[k];
            ASSERT_TRUE(DecodeFileRecord(at, FileRecordLength(at), record, length));
            ASSERT_EQ(record.Path, listed[chosen[k]].Path) << k;
        }

        // One record in the middle said to be a byte longer, or said to
        // start a byte later, fails the fetch.
        for (const std::int64_t shift : {std::int64_t{0}, std::int64_t{1}}) {
            std::vector<WantedRecord> wrong = wanted;
            WantedRecord& middle = wrong[wrong.size() / 2];
            if (shift == 0)
                ++middle.Length;
            else
                middle.Offset += 1;
            EXPECT_FALSE(ReadRecordsInto(list.List, wrong, destination.data()));
        }
    }
}

}  // namespace
