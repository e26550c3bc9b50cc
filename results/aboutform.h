// The about box of the wizard: the program's name, version and icon, and two
// links to its documentation (the program has no web site of its own).
#pragma once

#include <QDialog>
#include <QString>

#include <memory>

class QLabel;

namespace Ui {
class TfrmAbout;
}

class TfrmAbout : public QDialog {
    Q_OBJECT

public:
    // centreOn: the window the box is centred on when shown.
    explicit TfrmAbout(QWidget& centreOn);
    ~TfrmAbout() override;

public slots:
    void cmdOKClick();
    // Either link: opens the documentation with the desktop's handler.
    void lblLinkClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void SetLink(QLabel* label, const QString& text);

    std::unique_ptr<Ui::TfrmAbout> ui;
    QWidget& centreOn;
    QString documentation;
};
