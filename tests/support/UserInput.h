#pragma once

// Keys as the user gives them: to the control that has the focus, the
// release to the one that has it afterwards.

#include <QApplication>
#include <QKeyEvent>
#include <QString>
#include <QWidget>
#include <gtest/gtest.h>

namespace tandrel::test {

inline void key(int code, Qt::KeyboardModifiers modifiers = {}, const QString& text = {}) {
    QWidget* target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr) << "nothing has the focus";
    QKeyEvent down(QEvent::KeyPress, code, modifiers, text);
    QApplication::sendEvent(target, &down);
    QWidget* now = QApplication::focusWidget();
    QKeyEvent up(QEvent::KeyRelease, code, modifiers, text);
    QApplication::sendEvent(now ? now : target, &up);
}

inline void type(const QString& text) {
    for (QChar c : text)
        key(c.isLetterOrNumber() ? int(c.toUpper().unicode()) : int(c.unicode()), {}, QString(c));
}

} // namespace tandrel::test
