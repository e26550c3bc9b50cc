// A shown results window over real files, with every box answered.
#pragma once

#include "results/deletionform.h"
#include "results/helpform.h"
#include "results/quickintroform.h"
#include "results/resultlistview.h"
#include "results/resultsform.h"
#include "tests/common/box_responder.h"
#include "tests/common/file_tree.h"
#include "tests/common/scoped.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class ResultsWindowTest : public ::testing::Test {
protected:
    ResultsWindowTest();

    // Publishes groups of real files into the identical-files list, in
    // publication order: group g (from 1) has sizes[g - 1] members of
    // g * 10 bytes each, named "g<g>-<member>". Then ends the scan, which
    // orders the list: highest group first.
    void PublishGroups(const std::vector<int>& sizes);
    // Publishes count empty files "e<n>" into the empty-files list.
    void PublishEmptyFiles(int count);

    void ShowWindow();
    // Clicks the entry at row of list with the given button.
    void Click(ResultListView* list, int row, Qt::MouseButton button = Qt::LeftButton);
    // A right click at position of list's viewport, with the context menu
    // event the platform sends after it.
    void RightClick(ResultListView* list, const QPoint& position);
    int SelectedRow(ResultListView* list) const;
    void Check(ResultListView* list, const std::vector<int>& rows);

    // The entries' group numbers, check marks and names, in list order.
    std::vector<std::uint32_t> Groups(ResultListView* list) const;
    std::vector<bool> Checks(ResultListView* list) const;
    std::vector<std::string> Names(ResultListView* list) const;

    template <typename T>
    T* Control(const char* name) const
    {
        T* control = window.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(control, nullptr) << name;
        return control;
    }

    // The home Trash of this test, never the person's own.
    std::string TrashFolder() const { return trashHome.Path("share/Trash"); }
    // Names in the home Trash's files folder, sorted.
    std::vector<std::string> Trashed() const;
    // A fresh list and an empty Trash for the next case of a table: groups
    // as PublishGroups takes them, the window shown, confirmation on or off.
    void Reset(const std::vector<int>& groups, bool confirm);
    std::string PathAt(int row) const { return std::string(window.ModelOf(identical).Entry(row).path); }

    BoxResponder boxes;
    FileTree trashHome;
    ScopedEnv dataHome{"XDG_DATA_HOME", trashHome.Path("share")};
    FileTree tree;
    ScopedCurrentDirectory inTree{tree.Path()};
    // The settings live in the test's own folder; the person has declined the
    // quick introduction, which would otherwise wait for them a second after
    // the window shows.
    ScopedEnv config{"XDG_CONFIG_HOME", tree.Path("config")};
    TfrmDeletion deletion;
    TfrmQuickIntro quickIntro;
    TfrmHelp help{deletion, quickIntro};
    TfrmResults window{deletion, help, quickIntro};
    ResultListView* identical;
    ResultListView* empty;
};
