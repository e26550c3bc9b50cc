/*
 * A fixed-size dialog whose two fields are read back through MinSize and MaxSize. OK only accepts.
 * Each show re-centres the dialog on the window given to the constructor, using that window's
 * frame at that moment.
 */
#include "wizard/filterform.h"

#include "support/windowplacement.h"

#include "ui_filterform.h"

TfrmFilter::TfrmFilter(QWidget& centre)
    : QDialog(nullptr, Qt::Tool), ui(std::make_unique<Ui::TfrmFilter>()), centreOn(centre)
{
    ui->setupUi(this);
    setFixedSize(340, 171);
    connect(ui->cmdOK, &QPushButton::clicked, this, &TfrmFilter::cmdOKClick);
}

TfrmFilter::~TfrmFilter() = default;

std::uint64_t TfrmFilter::MinSize() const
{
    return ui->txtMinSize->Value();
}

std::uint64_t TfrmFilter::MaxSize() const
{
    return ui->txtMaxSize->Value();
}

void TfrmFilter::cmdOKClick()
{
    accept();
}

void TfrmFilter::showEvent(QShowEvent* event)
{
    CentreWindow(*this, centreOn.frameGeometry());
    QDialog::showEvent(event);
}
