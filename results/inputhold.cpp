#include "results/inputhold.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace {

bool IsInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::Close:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

// Whether watched belongs to a dialog opened during the hold: the one modal
// window on top, which is where the command asks its questions.
// Events reach a window before its widgets, so both are let through.
bool InModalDialog(QObject* watched)
{
    const QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr)
        return false;
    if (const auto* window = qobject_cast<QWindow*>(watched))
        return window == modal->windowHandle();
    const auto* widget = qobject_cast<QWidget*>(watched);
    return widget != nullptr && (widget == modal || modal->isAncestorOf(widget));
}

}  // namespace

InputHold::InputHold()
{
    QCoreApplication::instance()->installEventFilter(this);
}

InputHold::~InputHold()
{
    QCoreApplication::instance()->removeEventFilter(this);
}

bool InputHold::eventFilter(QObject* watched, QEvent* event)
{
    if (!IsInput(event->type()) || InModalDialog(watched))
        return false;
    // An accepted override keeps the key from reaching a shortcut as well.
    if (event->type() == QEvent::ShortcutOverride)
        event->accept();
    else
        event->ignore();
    return true;
}
