/*
 * Runs the "select copies" dialog. Ask points it at the shown list, starts it on the first rule
 * and blocks in exec. Every change of rule or folder text goes through ShowChoice, which recounts
 * the files the choice would tick and sets whether OK is enabled. Choice reads the rule back from
 * the button group's ids and, for the in-folder rule, the folder's bytes.
 */
#include "results/selectcopiesform.h"

#include "support/numbertext.h"
#include "support/shellhelpers.h"

#include "ui_selectcopiesform.h"

#include <QFile>

#include <limits>

namespace {

// MakeRoomForCount measures this same text to size the label, so both must format a count the same
// way.
QString CountText(const CopyCount& count)
{
    return QStringLiteral("%1 files, %2")
        .arg(static_cast<qulonglong>(count.Files))
        .arg(QString::fromLatin1(SizeText(count.Bytes, false).Data()));
}

}  // namespace

TfrmSelectCopies::TfrmSelectCopies(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TfrmSelectCopies>())
{
    ui->setupUi(this);
    // The ids are the KeepRule values, so Choice can cast checkedId straight back to a rule.
    ui->grpKeep->setId(ui->rbKeepFirst, static_cast<int>(KeepRule::First));
    ui->grpKeep->setId(ui->rbKeepNewest, static_cast<int>(KeepRule::Newest));
    ui->grpKeep->setId(ui->rbKeepOldest, static_cast<int>(KeepRule::Oldest));
    ui->grpKeep->setId(ui->rbKeepShortest, static_cast<int>(KeepRule::ShortestPath));
    ui->grpKeep->setId(ui->rbKeepInFolder, static_cast<int>(KeepRule::InFolder));
    // This runs before setFixedSize, so the fixed size already holds the widest possible count.
    MakeRoomForCount();
    setFixedSize(sizeHint());

    // Each change of rule toggles two buttons; counting once is enough.
    connect(ui->grpKeep, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked)
            ShowChoice();
    });
    // textEdited comes only from typing, not from setText, so this picks the folder rule only
    // after the person's own edits; textChanged below recounts in both cases.
    connect(ui->txtFolder, &QLineEdit::textEdited, ui->rbKeepInFolder, [this] { ui->rbKeepInFolder->setChecked(true); });
    connect(ui->txtFolder, &QLineEdit::textChanged, this, &TfrmSelectCopies::ShowChoice);
    connect(ui->cmdBrowse, &QPushButton::clicked, this, &TfrmSelectCopies::cmdBrowseClick);
    connect(ui->cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmSelectCopies::~TfrmSelectCopies() = default;

std::optional<KeepChoice> TfrmSelectCopies::Ask(const ResultEntries& shown)
{
    entries = &shown;
    // If the first rule is already checked, no toggle signal fires, hence the explicit ShowChoice
    // that follows.
    ui->rbKeepFirst->setChecked(true);
    ShowChoice();
    const bool confirmed = exec() == QDialog::Accepted;
    // The pointer is cleared before returning, so it never outlives the caller's list; Choice
    // after exec reads only the widgets.
    entries = nullptr;
    return confirmed ? std::optional<KeepChoice>(Choice()) : std::nullopt;
}

void TfrmSelectCopies::cmdBrowseClick()
{
    AStr path;
    if (!BrowseForFolder(reinterpret_cast<HWND>(static_cast<QWidget*>(this)), "Select folder", false,
                         BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE, path))
        return;
    browsedFolder = QByteArray(path.Data());
    // setText raises textChanged, which recounts; textEdited does not fire, so the folder rule is
    // checked explicitly on the next line.
    ui->txtFolder->setText(QFile::decodeName(browsedFolder));
    ui->rbKeepInFolder->setChecked(true);
}

void TfrmSelectCopies::ShowChoice()
{
    ShowCount();
    EnableOK();
}

void TfrmSelectCopies::ShowCount()
{
    // Outside Ask there is no list, so the label shows a default CopyCount.
    ui->lblCount->setText(CountText(entries != nullptr ? CountCopies(*entries, Choice()) : CopyCount{}));
}

void TfrmSelectCopies::EnableOK()
{
    ui->cmdOK->setEnabled(!(ui->rbKeepInFolder->isChecked() && ui->txtFolder->text().isEmpty()));
}

KeepChoice TfrmSelectCopies::Choice() const
{
    const auto rule = static_cast<KeepRule>(ui->grpKeep->checkedId());
    return KeepChoice{rule, rule == KeepRule::InFolder ? Folder() : QByteArray()};
}

QByteArray TfrmSelectCopies::Folder() const
{
    const QString shown = ui->txtFolder->text();
    return shown == QFile::decodeName(browsedFolder) ? browsedFolder : QFile::encodeName(shown);
}

void TfrmSelectCopies::MakeRoomForCount()
{
    const CopyCount largest{std::numeric_limits<std::size_t>::max(), std::numeric_limits<std::uint64_t>::max()};
    ui->lblCount->setMinimumWidth(ui->lblCount->fontMetrics().horizontalAdvance(CountText(largest)));
}
