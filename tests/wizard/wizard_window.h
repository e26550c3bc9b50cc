// The whole program's windows, the wizard shown, with every box and folder
// browser answered; temporary files and the failure log go to a folder of
// the test's own.
#pragma once

#include "tests/common/box_responder.h"
#include "tests/common/file_tree.h"
#include "tests/common/scoped.h"
#include "wizard/programwindows.h"

#include <QAbstractButton>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

class WizardTest : public ::testing::Test {
protected:
    WizardTest();
    ~WizardTest() override;

    template <typename T>
    T* Control(const char* name, const QWidget* in = nullptr) const
    {
        T* control = (in != nullptr ? in : &wizard)->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(control, nullptr) << name;
        return control;
    }
    QAbstractButton* Button(const char* name) const { return Control<QAbstractButton>(name); }
    // A mouse click, as a person makes it: a hidden or disabled button does
    // nothing.
    void Click(const char* name);
    // Runs answer once the modal dialog that the next action opens is up.
    void WhenModal(std::function<void(QWidget* dialog)> answer);

    // "Add one..." with the browser answering path.
    void AddLocation(const std::string& path);
    // From step 1 to step 4, listing folders on the way.
    void ToScanningStep(const std::vector<std::string>& folders);
    // "Scan" on step 4.
    void StartScan();
    // Waits (handling events) until the worker has reported its end.
    bool WaitForScanEnd(int milliseconds = 60000);
    // The scan's temporary files left in the temporary folder.
    std::vector<std::string> TempFiles() const;

    // The rows of a results list: path, group number.
    std::vector<std::pair<std::string, std::uint32_t>> Rows(ResultListView* list) const;

    FileTree temp;
    ScopedEnv tmpdir{"TMPDIR", temp.Path()};
    ScopedCurrentDirectory inTemp{temp.Path()};
    FileTree tree;
    // The settings live in the test's own folder; the person has declined the
    // quick introduction, which would otherwise wait for them a second after
    // the results window shows.
    ScopedEnv config{"XDG_CONFIG_HOME", temp.Path("config")};
    BoxResponder boxes;
    ProgramWindows windows;
    TfrmMain& wizard = windows.main;
};
