#include "modWordProc.h"

#include "frmWordProc.h"

#include <QApplication>
#include <QPointer>

namespace tandrel {

QString EditLongText(const QString& text, const QString& caption, bool formatted, bool& changed) {
    QPointer<frmWordProc> editor = new frmWordProc(QApplication::activeWindow());
    editor->setWindowTitle(caption);
    editor->setWordProcText(text, formatted);
    editor->exec();
    const QString edited = editor->getWordProcText(changed);
    editor->UnloadMe();
    return edited;
}

} // namespace tandrel
