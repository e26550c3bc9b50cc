/*
 * Gathers the scan options into a ScanSettings each time Settings is called, and stores none of
 * them itself. The three check boxes supply the exclusion and empty-file flags. The filter dialog
 * supplies the size range.
 */
#include "wizard/paramsframe.h"

#include "wizard/filterform.h"

#include "ui_paramsframe.h"

TframeParams::TframeParams(TfrmFilter& sizeFilter, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::TframeParams>()), filter(sizeFilter)
{
    ui->setupUi(this);
    // Opens grey: neither set nor cleared, and so not excluding.
    ui->cbExcludeSysFiles->setCheckState(Qt::PartiallyChecked);
    connect(ui->cmdFilter, &QPushButton::clicked, this, &TframeParams::cmdFilterClick);
}

TframeParams::~TframeParams() = default;

ScanSettings TframeParams::Settings() const
{
    ScanSettings settings;
    settings.ExcludeSystem = ui->cbExcludeSysFiles->checkState() == Qt::Checked;
    settings.ExcludeTemp = ui->cbExcludeTmpFiles->checkState() == Qt::Checked;
    settings.MinSize = filter.MinSize();
    settings.MaxSize = filter.MaxSize();
    settings.ProcessEmpty = ui->cbScanZeroSized->checkState() == Qt::Checked;
    return settings;
}

void TframeParams::cmdFilterClick()
{
    // exec blocks until the dialog closes; the range chosen there is only read the next time
    // Settings is called.
    filter.exec();
}
