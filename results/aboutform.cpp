/*
 * Builds a fixed-size tool dialog whose two labels link to the local documentation file, opened
 * with the desktop's handler when either link is activated; OK accepts the dialog. Each time it is
 * shown, the box centres on the window given at construction, which it keeps by reference, so that
 * window must outlive the box.
 */
#include "results/aboutform.h"

#include "results/documentation.h"
#include "results/programicon.h"
#include "support/windowplacement.h"

#include "ui_aboutform.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QUrl>

TfrmAbout::TfrmAbout(QWidget& centre)
    : QDialog(nullptr, Qt::Tool),
      ui(std::make_unique<Ui::TfrmAbout>()), centreOn(centre),
      documentation(DocumentationFile(QCoreApplication::applicationDirPath()))
{
    ui->setupUi(this);
    setFixedSize(360, 261);
    ui->imgPicture->setPixmap(ProgramIcon().pixmap(ui->imgPicture->size()));
    SetLink(ui->lblWebSite, QStringLiteral("README.md"));
    SetLink(ui->lblSupport, QStringLiteral("[CLICK HERE]"));
    connect(ui->cmdOK, &QPushButton::clicked, this, &TfrmAbout::cmdOKClick);
}

TfrmAbout::~TfrmAbout() = default;

void TfrmAbout::SetLink(QLabel* label, const QString& text)
{
    // The URL is fully encoded and then HTML-escaped, so quotes, ampersands or spaces in the path
    // cannot break the href attribute.
    label->setText(QStringLiteral("<a href=\"%1\">%2</a>")
                       .arg(QUrl::fromLocalFile(documentation).toString(QUrl::FullyEncoded).toHtmlEscaped(),
                            text.toHtmlEscaped()));
    label->setToolTip(QDir::toNativeSeparators(documentation));
    label->setCursor(Qt::PointingHandCursor);
    connect(label, &QLabel::linkActivated, this, &TfrmAbout::lblLinkClick);
}

void TfrmAbout::cmdOKClick()
{
    accept();
}

void TfrmAbout::lblLinkClick()
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(documentation));
}

void TfrmAbout::showEvent(QShowEvent* event)
{
    CentreWindow(*this, centreOn.frameGeometry());
    QDialog::showEvent(event);
}
