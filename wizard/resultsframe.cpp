#include "wizard/resultsframe.h"

#include "results/resultsform.h"
#include "support/boxes.h"
#include "wizard/mainform.h"

#include "ui_resultsframe.h"

TframeResults::TframeResults(TfrmMain& mainWindow, TfrmResults& resultsWindow, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::TframeResults>()), wizard(mainWindow), results(resultsWindow)
{
    ui->setupUi(this);
    connect(ui->cmdShowResults, &QPushButton::clicked, this, &TframeResults::cmdShowResultsClick);
    connect(ui->cmdScanAgain, &QPushButton::clicked, this, &TframeResults::cmdScanAgainClick);
}

TframeResults::~TframeResults() = default;

void TframeResults::cmdShowResultsClick()
{
    results.show();
    results.setWindowState((results.windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
    results.raise();
    results.activateWindow();
}

void TframeResults::cmdScanAgainClick()
{
    if (AskYesNo("Are you sure you want to scan again? All results of the current scanning will be lost.\nContninue?",
                 "Samefold", reinterpret_cast<HWND>(window())))
        wizard.GoToStep(1);
}
