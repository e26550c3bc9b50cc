/*
 * Routes each folder-browser request to the handler held in a shared slot; until another is
 * installed, Cancel answers, so nothing comes back.
 */
#include "platform/folderbrowser.h"

#include "platform/handlerslot.h"

namespace {

std::optional<std::string> Cancel(HWND, const char*, UINT)
{
    return std::nullopt;
}

HandlerSlot<FolderBrowserHandler> browsers(Cancel);

}  // namespace

std::optional<std::string> ShowFolderBrowser(HWND owner, const char* title, UINT flags)
{
    return browsers.Get()(owner, title, flags);
}

FolderBrowserHandler SetFolderBrowserHandler(FolderBrowserHandler handler)
{
    return browsers.Set(std::move(handler));
}
