// A spin edit for a file size in bytes: 0 and up, as far as 64 bits reach.
// Only digits can be typed; an emptied field reads as 0.
#pragma once

#include <QAbstractSpinBox>

#include <cstdint>

class SizeSpinEdit : public QAbstractSpinBox {
    Q_OBJECT

public:
    explicit SizeSpinEdit(QWidget* parent = nullptr);

    // The text read as a decimal number; 0 when it is empty.
    std::uint64_t Value() const;
    void SetValue(std::uint64_t value);

    void stepBy(int steps) override;
    QValidator::State validate(QString& input, int& position) const override;

protected:
    StepEnabled stepEnabled() const override;
};
