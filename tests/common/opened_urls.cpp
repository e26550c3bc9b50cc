/*
 * Registers itself as the handler for file URLs, so QDesktopServices calls open instead of
 * launching anything.
 */
#include "tests/common/opened_urls.h"

#include <QDesktopServices>

OpenedUrls::OpenedUrls()
{
    QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open");
}

OpenedUrls::~OpenedUrls()
{
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
}

void OpenedUrls::open(const QUrl& url)
{
    urls.push_back(url);
}
