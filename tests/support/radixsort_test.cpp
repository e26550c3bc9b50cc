#include "support/radixsort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

namespace {

using Item = std::pair<std::uint64_t, std::uint32_t>;  // key, where it stood

// Against a stable comparison sort: keys of every width up to 64 bits (one
// round to six), many equal keys, which must keep their order.
TEST(RadixSort, SortsLikeAStableSortWhateverTheKeysWidth)
{
    std::mt19937_64 random(7);
    for (const unsigned bits : {0u, 1u, 11u, 12u, 33u, 63u, 64u}) {
        SCOPED_TRACE(bits);
        for (const std::size_t count : {std::size_t{0}, std::size_t{1}, std::size_t{100}, std::size_t{5000}}) {
            std::vector<Item> items(count);
            for (std::uint32_t i = 0; i < count; ++i) {
                const std::uint64_t key = bits == 0 ? 0 : random() >> (64 - bits);
                // A few keys only, half the time, so that many are equal.
                items[i] = Item{i % 2 == 0 ? key : key % 3, i};
            }
            std::vector<Item> expected = items;
            std::stable_sort(expected.begin(), expected.end(),
                             [](const Item& a, const Item& b) { return a.first < b.first; });
            RadixSort(items, [](const Item& item) { return item.first; });
            EXPECT_EQ(items, expected);
        }
    }
}

}  // namespace
