// Whole scans on a worker thread over real folders, reported to a recording
// host; the temporary folder and the failure log lie in the test's own tree,
// and whatever a test changes in the shared scan state is put back.
#pragma once

#include "scan/scanstate.h"
#include "scan/scanthread.h"
#include "tests/common/box_responder.h"
#include "tests/common/file_tree.h"
#include "tests/common/scoped.h"
#include "tests/scan/recording_host.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class WholeScanTest : public ::testing::Test {
protected:
    void SetUp() override { tree.MakeFolder("tmp"); }

    void TearDown() override
    {
        SetProgressListener(nullptr);
        SetBeforeOpenListener(nullptr);
        ResumeScan();
        StopRequested = false;
        DeleteScanTempFile();
    }

    // Runs one scan of the roots to its end.
    void Scan(const std::vector<std::string>& roots)
    {
        ScanThread scan(host, roots);
        scan.Start();
        scan.Join();
    }

    FileTree tree;
    ScopedCurrentDirectory inTree{tree.Path()};
    ScopedEnv tmp{"TMPDIR", tree.Path("tmp")};
    BoxResponder boxes;
    RecordingHost host;
};
