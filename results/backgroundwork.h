// Work that takes as long as the disk makes it (moving thousands of files,
// comparing large ones) runs off the interface thread, so that windows keep
// repainting and the boxes the work shows can be answered.
#pragma once

#include <functional>

class QObject;

// Runs work on a thread of its own and returns when it has ended; meanwhile
// this thread, the interface thread, goes on handling its events: paints,
// timers, and the message boxes work shows (which run here while work waits
// for their answer).
void RunInBackground(const std::function<void()>& work);

// A gauge setter that work in the background may call as often as it likes:
// each new value reaches setter on receiver's thread, soon after; a value
// equal to the last one passed on is dropped there and then.
std::function<void(int)> GaugeFromBackground(QObject* receiver, std::function<void(int)> setter);
