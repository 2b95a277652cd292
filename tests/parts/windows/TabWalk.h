#pragma once

// Walks a window's focus chain with the Tab key as a user does, and names
// the controls it passes.

#include <QApplication>
#include <QStringList>
#include <QTest>
#include <QWidget>

namespace tandrel::test::parts {

// From the control that has the focus, Tab pressed until as many controls as
// `names` holds were passed; each is named by the first of `names` that it
// is or lies inside (a combo's inner box counts as the combo), any other by
// its class and name.
inline QStringList TabWalk(const QStringList& names) {
    auto nameOf = [&names](const QWidget* focused) {
        for (const QWidget* w = focused; w; w = w->parentWidget())
            if (names.contains(w->objectName()))
                return w->objectName();
        return focused ? QStringLiteral("other: ") + QLatin1String(focused->metaObject()->className()) +
                             QLatin1Char(' ') + focused->objectName()
                       : QStringLiteral("none");
    };
    QStringList walked{nameOf(QApplication::focusWidget())};
    while (walked.size() < names.size() && QApplication::focusWidget()) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        walked << nameOf(QApplication::focusWidget());
    }
    return walked;
}

} // namespace tandrel::test::parts
