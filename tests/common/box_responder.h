// Answers every message box and folder browser while it lives and records
// what each one said.
#pragma once

#include "platform/folderbrowser.h"
#include "platform/messagebox.h"
#include "platform/savedialog.h"

#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct RecordedBox {
    std::string caption;
    std::string text;
    UINT type;
};

struct RecordedBrowser {
    HWND owner;
    std::string title;
    UINT flags;
};

class BoxResponder {
public:
    BoxResponder();
    ~BoxResponder();
    BoxResponder(const BoxResponder&) = delete;
    BoxResponder& operator=(const BoxResponder&) = delete;

    // Queues the answer to the next box that asks; without one, a question is
    // answered No and any other box OK.
    void Answer(int button);
    std::vector<RecordedBox> Boxes() const;
    // Runs hook with each box, on the thread that shows it, before the box
    // is answered: a test can look at the program while a box waits.
    void BeforeAnswering(std::function<void(const RecordedBox&)> hook);

    // Queues the folder the next browser returns (nothing: cancel); without
    // one, the browser is cancelled.
    void ChooseFolder(std::optional<std::string> path);
    std::vector<RecordedBrowser> Browsers() const;

    // Queues the file the next save dialog returns (nothing: cancel);
    // without one, the dialog is cancelled.
    void SaveAs(std::optional<std::string> path);
    std::vector<SaveDialogRequest> SaveDialogs() const;

private:
    int Respond(const char* text, const char* caption, UINT type);
    std::optional<std::string> Browse(HWND owner, const char* title, UINT flags);
    std::optional<std::string> Save(const SaveDialogRequest& request);

    mutable std::mutex guard;
    std::vector<RecordedBox> boxes;
    std::deque<int> answers;
    std::function<void(const RecordedBox&)> beforeAnswering;
    std::vector<RecordedBrowser> browsers;
    std::deque<std::optional<std::string>> folders;
    std::vector<SaveDialogRequest> saveDialogs;
    std::deque<std::optional<std::string>> saveNames;
    MessageBoxHandler previous;
    FolderBrowserHandler previousBrowser;
    SaveDialogHandler previousSaveDialog;
};
