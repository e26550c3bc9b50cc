#include "results/backgroundwork.h"

#include <QEventLoop>
#include <QMetaObject>

#include <atomic>
#include <memory>
#include <thread>

void RunInBackground(const std::function<void()>& work)
{
    QEventLoop loop;
    // The quit is queued to this thread, so it takes effect even when work
    // ends before the loop has started.
    std::thread worker([&] {
        work();
        QMetaObject::invokeMethod(&loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
    });
    loop.exec();
    worker.join();
}

std::function<void(int)> GaugeFromBackground(QObject* receiver, std::function<void(int)> setter)
{
    auto last = std::make_shared<std::atomic<int>>(-1);
    return [receiver, setter = std::move(setter), last](int value) {
        if (last->exchange(value) == value)
            return;
        QMetaObject::invokeMethod(receiver, [setter, value] { setter(value); }, Qt::QueuedConnection);
    };
}
