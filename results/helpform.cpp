/*
 * A fixed-size help dialog with two buttons: one runs the shared quick-introduction dialog
 * modally, the other closes it through accept. Each time it is shown, it is centred again on the
 * window given at construction.
 */
#include "results/helpform.h"

#include "results/quickintroform.h"
#include "support/windowplacement.h"

#include "ui_helpform.h"

TfrmHelp::TfrmHelp(QWidget& centre, TfrmQuickIntro& intro)
    : QDialog(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint),
      ui(std::make_unique<Ui::TfrmHelp>()), centreOn(centre), quickIntro(intro)
{
    ui->setupUi(this);
    setFixedSize(452, 268);
    connect(ui->sButton1, &QPushButton::clicked, this, &TfrmHelp::sButton1Click);
    connect(ui->cmdClose, &QPushButton::clicked, this, &TfrmHelp::cmdCloseClick);
}

TfrmHelp::~TfrmHelp() = default;

void TfrmHelp::sButton1Click()
{
    quickIntro.exec();
}

void TfrmHelp::cmdCloseClick()
{
    accept();
}

void TfrmHelp::showEvent(QShowEvent* event)
{
    CentreWindow(*this, centreOn.frameGeometry());
    QDialog::showEvent(event);
}
