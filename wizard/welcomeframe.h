// The Welcome page: a greeting; the wizard's Next leads on.
#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class TframeWelcome;
}

class TframeWelcome : public QWidget {
    Q_OBJECT

public:
    explicit TframeWelcome(QWidget* parent = nullptr);
    ~TframeWelcome() override;

private:
    std::unique_ptr<Ui::TframeWelcome> ui;
};
