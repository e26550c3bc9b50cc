// What undoing one deletion needs: where its files went in the Trash, and
// where its list stood before it.
#pragma once

#include "platform/trash.h"
#include "results/resultlistmodel.h"

#include <vector>

struct DeletionRecord {
    ResultListModel* list;
    ResultListModel::HistoryMark before;
    std::vector<platform::TrashedFile> files;
};
