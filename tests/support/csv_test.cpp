/*
 * Checks the CSV line builders. Every field is wrapped in quotes, each embedded quote is doubled,
 * and each line ends in CR LF.
 */
#include "support/csv.h"

#include <gtest/gtest.h>

namespace {

TEST(Csv, FieldsAreQuotedAndQuotesDoubled)
{
    EXPECT_EQ(CsvHeaderLine(), "\"File Path\",\"File Size\",\"Group Id\"\r\n");
    EXPECT_EQ(CsvEntryLine("/data/a.bin", "1.50 Kb", 12), "\"/data/a.bin\",\"1.50 Kb\",\"12\"\r\n");
    // Doubling quotes: say "hi".txt becomes "say ""hi"".txt" inside the field quotes.
    EXPECT_EQ(CsvEntryLine("/data/say \"hi\".txt", "512", 1), "\"/data/say \"\"hi\"\".txt\",\"512\",\"1\"\r\n");
    // A non-ASCII byte and a comma stay as they are inside the quotes.
    EXPECT_EQ(CsvEntryLine("/data/caf\xe9,x", "0", 3), "\"/data/caf\xe9,x\",\"0\",\"3\"\r\n") << "bytes pass unchanged";
    EXPECT_EQ(CsvLine({"\"", "\"\"a\"", ""}), "\"\"\"\",\"\"\"\"\"a\"\"\",\"\"\r\n") << "quotes at either end and together";
    // An empty field list still yields the line ending.
    EXPECT_EQ(CsvLine({}), "\r\n");
}

}  // namespace
