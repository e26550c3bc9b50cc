#include "results/aboutform.h"

#include "support/windowplacement.h"

#include <QPushButton>

TfrmAbout::TfrmAbout(QWidget& centre) : QDialog(nullptr, Qt::Tool), centreOn(centre)
{
    setObjectName(QStringLiteral("TfrmAbout"));
    setWindowTitle(QStringLiteral("About..."));
    setFixedSize(360, 261);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    ok->setGeometry(142, 222, 75, 27);
    connect(ok, &QPushButton::clicked, this, &TfrmAbout::cmdOKClick);
}

void TfrmAbout::cmdOKClick()
{
    accept();
}

void TfrmAbout::showEvent(QShowEvent* event)
{
    CentreWindow(*this, centreOn.frameGeometry());
    QDialog::showEvent(event);
}
