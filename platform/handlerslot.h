// The one replaceable handler behind a dialog of the system (message boxes,
// the folder browser, the save dialog): the program installs one that shows
// the dialog, tests one that answers it; without any, a default answers.
#pragma once

#include <mutex>
#include <utility>

template <typename Handler>
class HandlerSlot {
public:
    explicit HandlerSlot(Handler fallback) : fallback(fallback), current(std::move(fallback)) {}

    // A copy, so that the handler may run while another is installed.
    Handler Get() const
    {
        const std::lock_guard<std::mutex> lock(guard);
        return current;
    }

    // Installs handler (an empty one restores the default) and returns the
    // one it replaces.
    Handler Set(Handler handler)
    {
        const std::lock_guard<std::mutex> lock(guard);
        Handler previous = std::move(current);
        current = handler ? std::move(handler) : fallback;
        return previous;
    }

private:
    const Handler fallback;
    mutable std::mutex guard;
    Handler current;
};
