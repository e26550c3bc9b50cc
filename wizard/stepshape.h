// One rounded rectangle of the wizard's step indicator. The current step's
// rectangle has the wider outline; the colour never changes.
#pragma once

#include <QColor>
#include <QWidget>

class StepShape : public QWidget {
    Q_OBJECT

public:
    explicit StepShape(QWidget* parent = nullptr);

    int PenWidth() const { return penWidth; }
    void SetPenWidth(int width);
    QColor PenColor() const { return penColor; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int penWidth = 1;
    QColor penColor{255, 128, 64};
};
