/*
 * Runs the bulk-operation progress window: ShowTopmost centres and shows it, and SetProgress sets
 * the gauge and paints it at once. ProgressFromBackground wraps SetProgress through
 * GaugeFromBackground so that work off the interface thread can feed it.
 */
#include "results/deletionform.h"

#include "results/backgroundwork.h"
#include "support/windowplacement.h"

#include "ui_deletionform.h"

#include <QScreen>

TfrmDeletion::TfrmDeletion(QWidget* centre)
    : QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint), ui(std::make_unique<Ui::TfrmDeletion>()),
      centreOn(centre)
{
    ui->setupUi(this);
    setFixedSize(313, 65);
}

TfrmDeletion::~TfrmDeletion() = default;

void TfrmDeletion::ShowTopmost(const QString& caption, const QString& label)
{
    setWindowTitle(caption);
    ui->lblDeleting->setText(label);
    CentreWindow(*this, centreOn != nullptr ? centreOn->frameGeometry() : screen()->availableGeometry());
    show();
}

void TfrmDeletion::SetProgress(int percent)
{
    // An unchanged percent returns early, which saves a repaint each time work reports the same
    // value again.
    if (ui->pbDel->value() == percent)
        return;
    ui->pbDel->setValue(percent);
    if (isVisible())
        repaint();
}

std::function<void(int)> TfrmDeletion::ProgressFromBackground()
{
    return GaugeFromBackground(this, [this](int percent) { SetProgress(percent); });
}
