// Records what the desktop would open, instead of opening it, while it
// lives: every file URL handed to the desktop's default handler.
#pragma once

#include <QObject>
#include <QUrl>

#include <vector>

class OpenedUrls : public QObject {
    Q_OBJECT

public:
    OpenedUrls();
    ~OpenedUrls() override;

    std::vector<QUrl> urls;

public slots:
    void open(const QUrl& url);
};
