#include "results/pathstore.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

// Every stored path reads back byte for byte, NUL-closed, however many came
// after it: paths of every length, at block edges and beyond a block's size.
TEST(PathStore, EveryPathStaysWhereItWasStored)
{
    std::vector<std::string> paths = {"", "/", "/a", std::string("/data/\xff\xfe/odd", 12), std::string(4095, 'p'),
                                      std::string(3 << 20, 'x')};
    for (int n = 0; n < 60000; ++n)
        paths.push_back("/folder" + std::to_string(n % 97) + "/file" + std::to_string(n));
    paths.push_back(std::string(300 * 1024, 'y'));
    paths.push_back("/after/the/large/one");

    PathStore store;
    std::vector<const char*> stored;
    for (const std::string& path : paths)
        stored.push_back(store.Add(QByteArray::fromStdString(path)));

    ASSERT_EQ(store.Count(), paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i) {
        ASSERT_EQ(std::strlen(stored[i]), paths[i].size()) << "path " << i;
        ASSERT_EQ(std::memcmp(stored[i], paths[i].data(), paths[i].size()), 0) << "path " << i;
    }
}

TEST(PathStore, ClearingForgetsEveryPathAndStartsAgain)
{
    PathStore store;
    for (int n = 0; n < 10000; ++n)
        store.Add(QByteArray("/before/") + QByteArray::number(n));
    store.Clear();
    EXPECT_EQ(store.Count(), 0u);
    const char* path = store.Add("/after");
    EXPECT_STREQ(path, "/after");
    EXPECT_EQ(store.Count(), 1u);

    // A store moved into another hands its paths over unmoved.
    PathStore other;
    other = std::move(store);
    EXPECT_STREQ(path, "/after");
    EXPECT_EQ(other.Count(), 1u);
}

}  // namespace
