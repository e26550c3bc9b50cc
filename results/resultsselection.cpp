// The results window's bulk ticking: the copies of every group at once, by a
// rule the person chooses, and every tick cleared. Each is one pass over the
// list, drawn once at the end.
#include "results/resultlistview.h"
#include "results/resultsform.h"
#include "results/selectcopiesform.h"

#include "ui_resultsform.h"

void TfrmResults::mnuSelectCopiesInEveryGroupClick()
{
    if (currentList != ui->lstResultsC || identicalFiles.Count() == 0)
        return;
    TfrmSelectCopies dialog(this);
    const std::optional<KeepChoice> choice = dialog.Ask(identicalFiles.Entries());
    if (!choice)
        return;
    ui->lstResultsC->setUpdatesEnabled(false);
    identicalFiles.SelectCopies(*choice);
    ui->lstResultsC->setUpdatesEnabled(true);
    ui->lstResultsC->viewport()->update();
}

void TfrmResults::mnuClearChecksClick()
{
    ResultListView* list = currentList;
    list->setUpdatesEnabled(false);
    ModelOf(list).ClearChecks();
    list->setUpdatesEnabled(true);
    list->viewport()->update();
}
