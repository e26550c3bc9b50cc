/*
 * Sends each save-dialog request to the handler held in a slot; until another is installed, Cancel
 * answers, so no path comes back.
 */
#include "platform/savedialog.h"

#include "platform/handlerslot.h"

namespace {

std::optional<std::string> Cancel(const SaveDialogRequest&)
{
    return std::nullopt;
}

HandlerSlot<SaveDialogHandler> dialogs(Cancel);

}  // namespace

std::optional<std::string> ShowSaveDialog(const SaveDialogRequest& request)
{
    return dialogs.Get()(request);
}

SaveDialogHandler SetSaveDialogHandler(SaveDialogHandler handler)
{
    return dialogs.Set(std::move(handler));
}
