#include "EnterTab.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace knit {

namespace {

// The one kind of control that keeps its Enter: text that runs over lines.
bool keepsEnter(const QWidget* w)
{
    return qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTextEdit*>(w);
}

} // namespace

void sbEnterTab(int& keyAscii, QWidget* screen)
{
    if (keyAscii != 13 || !screen)
        return;
    QWidget* active = screen->focusWidget();
    if (active && keepsEnter(active))
        return;
    keyAscii = 0;
    // One Tab keystroke to the window: it moves the focus to the next
    // control in tab order. Sent to the window rather than the control, so a
    // control that uses Tab inside itself (a date box walking its fields)
    // still lets the focus go.
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
    QCoreApplication::sendEvent(screen->window(), &tab);
}

} // namespace knit
