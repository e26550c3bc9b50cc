// The quick introduction: what the lists show and how files are deleted.
// Its check box "Show the Quick intro again" is the person's answer, handed
// back through Tag(); the caller decides what to store.
#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class TfrmQuickIntro;
}

class TfrmQuickIntro : public QDialog {
    Q_OBJECT

public:
    TfrmQuickIntro();
    ~TfrmQuickIntro() override;

    // 1 while "Show the Quick intro again" was last left ticked (and at
    // start), 0 once it was cleared.
    int Tag() const { return tag; }

public slots:
    void cbShowQIClick();
    void cmdOKClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<Ui::TfrmQuickIntro> ui;
    int tag = 1;
};
