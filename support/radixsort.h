// Sorting by an unsigned number, such as a size or a place in a file, in a
// few passes over the items instead of comparisons: eleven bits of the key
// at a time, in as many rounds as the largest key needs (two for keys below
// 4 M, three below 8 G). Stable: items with equal keys keep their order.
// Millions of items sort in a fraction of a comparison sort's time, for a
// second vector of items while it runs; a few are sorted by comparing.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <numeric>
#include <utility>
#include <vector>

template <typename Item, typename KeyOf>
void RadixSort(std::vector<Item>& items, KeyOf keyOf)
{
    constexpr unsigned digitBits = 11;
    constexpr std::uint64_t digits = std::uint64_t{1} << digitBits;
    // Below this many, a round's counters cost more than comparing.
    constexpr std::size_t fewItems = 1024;
    if (items.size() < fewItems) {
        std::stable_sort(items.begin(), items.end(), [&keyOf](const Item& a, const Item& b) {
            return static_cast<std::uint64_t>(keyOf(a)) < static_cast<std::uint64_t>(keyOf(b));
        });
        return;
    }
    std::uint64_t largest = 0;
    for (const Item& item : items)
        largest = std::max<std::uint64_t>(largest, keyOf(item));
    if (largest == 0)
        return;
    std::vector<Item> sorted(items.size());
    std::vector<std::size_t> starts(digits);
    for (unsigned shift = 0; shift < 64 && (largest >> shift) != 0; shift += digitBits) {
        const auto digitOf = [&keyOf, shift](const Item& item) {
            return static_cast<std::size_t>((static_cast<std::uint64_t>(keyOf(item)) >> shift) & (digits - 1));
        };
        std::fill(starts.begin(), starts.end(), 0);
        for (const Item& item : items)
            ++starts[digitOf(item)];
        std::exclusive_scan(starts.begin(), starts.end(), starts.begin(), std::size_t{0});
        for (Item& item : items)
            sorted[starts[digitOf(item)]++] = std::move(item);
        items.swap(sorted);
    }
}
