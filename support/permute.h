// Rearranging a long list in place by a permutation, each element moved
// once along the permutation's cycles: a list of millions is never copied to
// a second one.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

// Puts the element that stood at from[i] at i, for every i below
// from.size(). from is used up (it ends as the identity).
template <typename Items, typename Place>
void PermuteInPlace(Items& items, std::vector<Place>& from)
{
    for (std::size_t start = 0; start < from.size(); ++start) {
        if (from[start] == start)
            continue;
        auto held = std::move(items[start]);
        std::size_t at = start;
        while (from[at] != start) {
            const std::size_t next = from[at];
            items[at] = std::move(items[next]);
            from[at] = static_cast<Place>(at);
            at = next;
        }
        items[at] = std::move(held);
        from[at] = static_cast<Place>(at);
    }
}
