/*
 * Sends each message box to the handler in a slot, whose default prints caption and text to
 * standard error and answers by itself.
 */
#include "platform/messagebox.h"

#include "platform/handlerslot.h"

#include <cstdio>

namespace {

int ReportOnStandardError(HWND, const char* text, const char* caption, UINT type)
{
    std::fprintf(stderr, "%s: %s\n", caption != nullptr ? caption : "", text != nullptr ? text : "");
    // The default answer is No for boxes offering yes and no, Cancel for OK/Cancel, and OK for any
    // other type.
    switch (type & MB_TYPEMASK) {
    case MB_YESNO:
    case MB_YESNOCANCEL:
        return IDNO;
    case MB_OKCANCEL:
        return IDCANCEL;
    default:
        return IDOK;
    }
}

HandlerSlot<MessageBoxHandler> boxes(ReportOnStandardError);

}  // namespace

int MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType)
{
    return boxes.Get()(hWnd, lpText, lpCaption, uType);
}

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler)
{
    return boxes.Set(std::move(handler));
}
