// The about box, shown modally from the wizard. For now it holds only its
// OK button; its contents come with the help and quick-intro dialogs.
#pragma once

#include <QDialog>

class TfrmAbout : public QDialog {
    Q_OBJECT

public:
    // centreOn: the window the box is centred on when shown.
    explicit TfrmAbout(QWidget& centreOn);

public slots:
    void cmdOKClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget& centreOn;
};
