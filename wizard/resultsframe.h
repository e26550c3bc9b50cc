// The Results page, reached when a scan has finished: it sums up what the
// scan found, opens the results window or leads back to the start for
// another scan.
#pragma once

#include <QWidget>

#include <memory>

class QPushButton;
class TfrmMain;
class TfrmResults;

namespace Ui {
class TframeResults;
}

class TframeResults : public QWidget {
    Q_OBJECT

public:
    // results is only used once a scan has finished, so it may be
    // constructed after this page.
    TframeResults(TfrmMain& wizard, TfrmResults& results, QWidget* parent = nullptr);
    ~TframeResults() override;

    // "Show Results", the button Enter presses while this page shows.
    QPushButton* DefaultButton() const;

public slots:
    // Shows the one results window, maximised, again after it was closed.
    void cmdShowResultsClick();
    // Back to the Welcome page when the person confirms; the lists stay
    // until the next scan starts.
    void cmdScanAgainClick();

protected:
    // The wizard shows this page only when a scan has finished, so each
    // showing sums up the lists that scan left.
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<Ui::TframeResults> ui;
    TfrmMain& wizard;
    TfrmResults& results;
};
