/*
 * Keeps the size only as the line edit's text and parses it on every read. Stepping, validation
 * and the arrows all go through that text.
 */
#include "wizard/sizespinedit.h"

#include <QLineEdit>

#include <limits>

namespace {

constexpr std::uint64_t Largest = std::numeric_limits<std::uint64_t>::max();

}  // namespace

SizeSpinEdit::SizeSpinEdit(QWidget* parent) : QAbstractSpinBox(parent)
{
    lineEdit()->setText(QStringLiteral("0"));
}

std::uint64_t SizeSpinEdit::Value() const
{
    bool ok = false;
    const qulonglong value = text().toULongLong(&ok);
    return ok ? value : 0;
}

void SizeSpinEdit::SetValue(std::uint64_t value)
{
    lineEdit()->setText(QString::number(value));
}

void SizeSpinEdit::stepBy(int steps)
{
    const std::uint64_t value = Value();
    // Negated in 64 bits so that the lowest int does not overflow when made positive.
    const std::uint64_t distance = static_cast<std::uint64_t>(steps < 0 ? -static_cast<std::int64_t>(steps) : steps);
    if (steps < 0)
        SetValue(value > distance ? value - distance : 0);
    else
        SetValue(Largest - value > distance ? value + distance : Largest);
    selectAll();
}

QValidator::State SizeSpinEdit::validate(QString& input, int&) const
{
    if (input.isEmpty())
        return QValidator::Intermediate;
    for (const QChar character : input) {
        // isDigit also accepts digits of other scripts, whose code points lie above '9'; the
        // second test keeps ASCII digits only.
        if (!character.isDigit() || character.unicode() > '9')
            return QValidator::Invalid;
    }
    bool ok = false;
    // Digits alone can still exceed 64 bits; the parse then fails and the input is refused.
    input.toULongLong(&ok);
    return ok ? QValidator::Acceptable : QValidator::Invalid;
}

QAbstractSpinBox::StepEnabled SizeSpinEdit::stepEnabled() const
{
    const std::uint64_t value = Value();
    StepEnabled enabled = StepNone;
    if (value > 0)
        enabled |= StepDownEnabled;
    if (value < Largest)
        enabled |= StepUpEnabled;
    return enabled;
}
