/*
 * Swaps in its own message box, folder browser and save dialog handlers for the object's lifetime,
 * answering each from a queue that a test fills beforehand and recording every request it sees.
 * Answer, ChooseFolder and SaveAs push onto first-in-first-out queues that Respond, Browse and
 * Save pop, so queued answers go out in the order they were queued. A single mutex guards every
 * queue and record, so boxes may be shown on threads other than the test's.
 */
#include "tests/common/box_responder.h"

BoxResponder::BoxResponder()
{
    // Keeps each handler that was installed before so the destructor can put it back.
    previous = SetMessageBoxHandler(
        [this](HWND, const char* text, const char* caption, UINT type) { return Respond(text, caption, type); });
    previousBrowser = SetFolderBrowserHandler(
        [this](HWND owner, const char* title, UINT flags) { return Browse(owner, title, flags); });
    previousSaveDialog = SetSaveDialogHandler([this](const SaveDialogRequest& request) { return Save(request); });
}

BoxResponder::~BoxResponder()
{
    // Restores in the reverse order of installation.
    SetSaveDialogHandler(previousSaveDialog);
    SetFolderBrowserHandler(previousBrowser);
    SetMessageBoxHandler(previous);
}

void BoxResponder::Answer(int button)
{
    const std::lock_guard<std::mutex> lock(guard);
    answers.push_back(button);
}

std::vector<RecordedBox> BoxResponder::Boxes() const
{
    const std::lock_guard<std::mutex> lock(guard);
    return boxes;
}

void BoxResponder::ChooseFolder(std::optional<std::string> path)
{
    const std::lock_guard<std::mutex> lock(guard);
    folders.push_back(std::move(path));
}

std::vector<RecordedBrowser> BoxResponder::Browsers() const
{
    const std::lock_guard<std::mutex> lock(guard);
    return browsers;
}

void BoxResponder::BeforeAnswering(std::function<void(const RecordedBox&)> hook)
{
    const std::lock_guard<std::mutex> lock(guard);
    beforeAnswering = std::move(hook);
}

int BoxResponder::Respond(const char* text, const char* caption, UINT type)
{
    // Null text or caption is recorded as an empty string.
    const RecordedBox box{caption != nullptr ? caption : "", text != nullptr ? text : "", type};
    std::function<void(const RecordedBox&)> hook;
    {
        const std::lock_guard<std::mutex> lock(guard);
        // Copied under the lock and run outside it: the mutex is not recursive, so a hook calling
        // Boxes() while the lock was held would deadlock.
        hook = beforeAnswering;
    }
    // Unlocked: the hook may look at the boxes so far.
    if (hook)
        hook(box);
    const std::lock_guard<std::mutex> lock(guard);
    // Recorded after the hook runs, so the hook sees every earlier box but not this one.
    boxes.push_back(box);
    if (!answers.empty()) {
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
    // The mask drops icon and default-button bits, so MB_YESNO | MB_ICONQUESTION still gets IDNO;
    // every other button set gets IDOK.
    return (type & MB_TYPEMASK) == MB_YESNO ? IDNO : IDOK;
}

std::optional<std::string> BoxResponder::Browse(HWND owner, const char* title, UINT flags)
{
    const std::lock_guard<std::mutex> lock(guard);
    browsers.push_back(RecordedBrowser{owner, title != nullptr ? title : "", flags});
    if (folders.empty())
        return std::nullopt;
    // A queued nullopt and an empty queue both return nullopt, which the caller sees as a cancel.
    std::optional<std::string> folder = std::move(folders.front());
    folders.pop_front();
    return folder;
}

void BoxResponder::SaveAs(std::optional<std::string> path)
{
    const std::lock_guard<std::mutex> lock(guard);
    saveNames.push_back(std::move(path));
}

std::vector<SaveDialogRequest> BoxResponder::SaveDialogs() const
{
    const std::lock_guard<std::mutex> lock(guard);
    return saveDialogs;
}

std::optional<std::string> BoxResponder::Save(const SaveDialogRequest& request)
{
    const std::lock_guard<std::mutex> lock(guard);
    saveDialogs.push_back(request);
    if (saveNames.empty())
        return std::nullopt;
    // Same rule as Browse: an empty queue cancels.
    std::optional<std::string> name = std::move(saveNames.front());
    saveNames.pop_front();
    return name;
}
