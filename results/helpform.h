// The help dialog of the results window: what its buttons do, and a way
// back to the quick introduction.
#pragma once

#include <QDialog>

#include <memory>

class TfrmQuickIntro;

namespace Ui {
class TfrmHelp;
}

class TfrmHelp : public QDialog {
    Q_OBJECT

public:
    // centreOn: the window the dialog is centred on when shown.
    TfrmHelp(QWidget& centreOn, TfrmQuickIntro& quickIntro);
    ~TfrmHelp() override;

public slots:
    // Shows the quick introduction; what the person answers there is not
    // stored from here.
    void sButton1Click();
    void cmdCloseClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<Ui::TfrmHelp> ui;
    QWidget& centreOn;
    TfrmQuickIntro& quickIntro;
};
