/*
 * A fixed-size tool dialog that shows the program icon scaled to its picture box. Each click on
 * its check box sets tag to 1 or 0 for the caller to read, and OK accepts the dialog.
 */
#include "results/quickintroform.h"

#include "results/programicon.h"
#include "support/windowplacement.h"

#include "ui_quickintroform.h"

#include <QScreen>

TfrmQuickIntro::TfrmQuickIntro()
    : QDialog(nullptr, Qt::Tool),
      ui(std::make_unique<Ui::TfrmQuickIntro>())
{
    ui->setupUi(this);
    setFixedSize(555, 450);
    ui->imgPicture->setPixmap(ProgramIcon().pixmap(ui->imgPicture->size()));
    connect(ui->cbShowQI, &QCheckBox::clicked, this, &TfrmQuickIntro::cbShowQIClick);
    connect(ui->cmdOK, &QPushButton::clicked, this, &TfrmQuickIntro::cmdOKClick);
}

TfrmQuickIntro::~TfrmQuickIntro() = default;

void TfrmQuickIntro::cbShowQIClick()
{
    tag = ui->cbShowQI->isChecked() ? 1 : 0;
}

void TfrmQuickIntro::cmdOKClick()
{
    accept();
}

void TfrmQuickIntro::showEvent(QShowEvent* event)
{
    // Centred on its own screen's available area each time it appears, not on any parent window.
    CentreWindow(*this, screen()->availableGeometry());
    QDialog::showEvent(event);
}
