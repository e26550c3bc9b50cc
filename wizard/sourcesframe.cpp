/*
 * Keeps the scan's root folders in a list widget. Each item shows the decoded name and holds the
 * chosen path's exact bytes under UserRole, which Location and Locations return. Adding goes
 * through the folder browser and then MakeRoomFor, which may remove listed subfolders before the
 * new one is appended. The Remove button is re-enabled or disabled after every removal.
 */
#include "wizard/sourcesframe.h"

#include "support/astr.h"
#include "support/boxes.h"
#include "support/shellhelpers.h"
#include "wizard/folderpaths.h"

#include "ui_sourcesframe.h"

#include <QFile>

namespace {

// File-system folders only, the newer dialog style, browse for computer.
constexpr UINT LocationBrowserFlags = 0x1041;

// text with every "%f" replaced by path.
AStr WithPath(const char* text, const std::string& path)
{
    AStr message(text);
    message.ReplaceAll("%f", path.c_str());
    return message;
}

}  // namespace

TframeSources::TframeSources(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::TframeSources>())
{
    ui->setupUi(this);
    connect(ui->cmdAddLocation, &QPushButton::clicked, this, &TframeSources::cmdAddLocationClick);
    connect(ui->cmdRemoveFromLocations, &QPushButton::clicked, this, &TframeSources::cmdRemoveFromLocationsClick);
    connect(ui->lstbLocations, &QListWidget::itemSelectionChanged, this, &TframeSources::lstbLocationsClick);
}

TframeSources::~TframeSources() = default;

int TframeSources::Count() const
{
    return ui->lstbLocations->count();
}

std::string TframeSources::Location(int row) const
{
    // The bytes are kept apart from the shown text, so a name that does not decode cleanly still
    // reaches the scan unchanged.
    return ui->lstbLocations->item(row)->data(Qt::UserRole).toByteArray().toStdString();
}

std::vector<std::string> TframeSources::Locations() const
{
    std::vector<std::string> locations;
    for (int row = 0; row < Count(); ++row)
        locations.push_back(Location(row));
    return locations;
}

void TframeSources::cmdAddLocationClick()
{
    AStr path;
    if (!BrowseForFolder(reinterpret_cast<HWND>(window()), "Select drive", false, LocationBrowserFlags, path))
        return;
    const std::string chosen(path.Data());
    // An empty path from the browser is ignored like a cancel.
    if (chosen.empty() || !MakeRoomFor(chosen))
        return;
    const QByteArray bytes = QByteArray::fromStdString(chosen);
    // addItem hands ownership of the item to the list widget.
    auto* item = new QListWidgetItem(QFile::decodeName(bytes));
    item->setData(Qt::UserRole, bytes);
    ui->lstbLocations->addItem(item);
}

bool TframeSources::MakeRoomFor(const std::string& chosen)
{
    // row advances only when the entry stays, because after takeItem the next entry moves into the
    // same row.
    for (int row = 0; row < Count();) {
        const std::string listed = Location(row);
        // Worked example: with X\A\B listed, choosing X\A asks to remove X\A\B, while choosing
        // X\A\B\C is refused because X\A\B is its parent.
        if (SameFolder(listed, chosen)) {
            InfoBox("This location is already listed.", "Information");
            return false;
        }
        if (LiesUnder(listed, chosen)) {
            const AStr question = WithPath("To add this location it is necessary to remove its subdirectory:\n%f\n\n"
                                           " Do you want to remove this subdirectory from the list?",
                                           listed);
            // Declining keeps out the entries already removed after earlier prompts; only the new
            // folder is refused.
            if (!AskYesNo(question.Data(), "Samefold"))
                return false;
            // takeItem detaches the item and delete frees it; lstbLocationsClick then updates
            // Remove for the shorter list.
            delete ui->lstbLocations->takeItem(row);
            lstbLocationsClick();
            continue;
        }
        if (LiesUnder(chosen, listed)) {
            const AStr refusal
                = WithPath("Cannot add this location, becuase its parent directory (\"%f\") is already listed.", listed);
            InfoBox(refusal.Data(), "Samefold");
            return false;
        }
        ++row;
    }
    return true;
}

void TframeSources::lstbLocationsClick()
{
    ui->cmdRemoveFromLocations->setEnabled(Count() > 0 && !ui->lstbLocations->selectedItems().isEmpty());
}

void TframeSources::cmdRemoveFromLocationsClick()
{
    const QList<QListWidgetItem*> selected = ui->lstbLocations->selectedItems();
    if (selected.isEmpty())
        return;
    // Only the first selected entry is removed per press.
    delete ui->lstbLocations->takeItem(ui->lstbLocations->row(selected.first()));
    // The list must not pick the next entry by itself: the next press would
    // remove a folder the person never chose.
    ui->lstbLocations->clearSelection();
    ui->lstbLocations->setCurrentRow(-1);
    lstbLocationsClick();
}
