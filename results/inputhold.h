// While a long command changes a list, nothing else may: the person's clicks,
// keys and window closings are dropped, except in the boxes the command
// itself shows. Windows go on repainting.
#pragma once

#include <QObject>

class InputHold : public QObject {
public:
    InputHold();
    ~InputHold() override;
    InputHold(const InputHold&) = delete;
    InputHold& operator=(const InputHold&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
