// The results window's export: the current list, as displayed, to a CSV
// file the person names.
#include "results/resultsform.h"

#include "platform/savedialog.h"
#include "support/afile.h"
#include "support/boxes.h"
#include "support/csv.h"
#include "support/numbertext.h"
#include "support/shellhelpers.h"

#include <QByteArray>

namespace {

const char* const ExportFailed = "An error has occurred while trying to create file. The exporting is terminated.";

// list.csv and list.Csv stay as they are; list becomes list.csv, list.txt
// becomes list.txt.csv.
std::string WithCsvExtension(std::string name)
{
    if (QByteArray::fromStdString(name).right(4).toUpper() != ".CSV")
        name += ".csv";
    return name;
}

}  // namespace

void TfrmResults::ExportListToCSVClick()
{
    // Constructed first: it clears the failure log of earlier work.
    AFile file;
    const std::optional<std::string> chosen
        = ShowSaveDialog(SaveDialogRequest{Handle(), "*.CSV|*.csv", lastExportName});
    if (!chosen || chosen->empty())
        return;
    lastExportName = *chosen;
    const std::string name = WithCsvExtension(*chosen);
    // The dialog asked about the name it showed; a file under the longer name
    // is not replaced unasked.
    if (name != *chosen && IsExistingFile(name.c_str())
        && !AskYesNo((name + " already exists.\nDo you want to replace it?").c_str(), "Confirm Save As", Handle()))
        return;

    if (!file.Create(name.c_str())) {
        ErrorBox(ExportFailed, "Error");
        return;
    }
    // A failed header is reported and the export goes on.
    const std::string header = CsvHeaderLine();
    file.Write(header.data(), static_cast<DWORD>(header.size()));
    const ResultListModel& model = CurrentModel();
    for (int row = 0; row < model.Count(); ++row) {
        const ResultEntry& entry = model.Entry(row);
        const std::string line = CsvEntryLine(entry.path, SizeText(entry.size, true).Data(),
                                              static_cast<int>(entry.groupId));
        if (!file.Write(line.data(), static_cast<DWORD>(line.size()))) {
            ErrorBox(ExportFailed, "Error");
            file.Close();
            return;
        }
    }
    file.Close();
    InfoBox("The list was successfully exported", "Information");
}
