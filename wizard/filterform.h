// The size filter dialog: the smallest and largest file size a scan takes.
// It lives for the program's run, so the sizes stay from scan to scan; there
// is no cancel: what the fields hold when it closes is the setting.
#pragma once

#include <QDialog>

#include <cstdint>
#include <memory>

namespace Ui {
class TfrmFilter;
}

class TfrmFilter : public QDialog {
    Q_OBJECT

public:
    // centreOn: the window the dialog is centred on when shown.
    explicit TfrmFilter(QWidget& centreOn);
    ~TfrmFilter() override;

    std::uint64_t MinSize() const;
    std::uint64_t MaxSize() const;  // 0: no limit

public slots:
    void cmdOKClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<Ui::TfrmFilter> ui;
    QWidget& centreOn;
};
