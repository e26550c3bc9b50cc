// Work shared out to the calling thread and one helper thread that lives as
// long as the calling thread: the comparison's reads, which wait on the
// kernel copying from the page cache, go twice as fast on two cores. Items
// are taken one by one from a shared counter, so a helper that is not
// scheduled soon costs nothing: the caller then does the items itself.
#pragma once

#include <cstddef>
#include <functional>

// Calls work(i) for every i below count, on this thread and the helper;
// returns when every call has returned. With fewer than two items, or on a
// single core, all run on this thread.
void ForEachOnBothCores(std::size_t count, const std::function<void(std::size_t)>& work);
