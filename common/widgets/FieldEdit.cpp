#include "FieldEdit.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>

namespace tandrel {

namespace {

const QString kUpper = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
const QString kLower = QStringLiteral("abcdefghijklmnopqrstuvwxyz");
const QString kDigits = QStringLiteral("0123456789");
const QString kDescriptionPunctuation = QStringLiteral("`~!@#$%^&*()-_=+[]{}<>?,./\\|");

// The characters an input mask reads as places or directives; a literal one
// is escaped.
const QString kMaskSpecials = QStringLiteral("AaNnXx90Dd#HhBb><!\\[]{};");

} // namespace

void ApplyLockedLook(QWidget& edit, bool locked) {
    const QWidget* parent = edit.parentWidget();
    const QPalette source = parent ? parent->palette() : QApplication::palette(&edit);
    QPalette palette = edit.palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive})
        palette.setColor(group, QPalette::Base, source.color(group, locked ? QPalette::Button : QPalette::Base));
    edit.setPalette(palette);
}

FieldEdit::FieldEdit(QWidget* parent) : QLineEdit(parent) {
    connect(this, &QLineEdit::textChanged, this, &FieldEdit::changed);
}

void FieldEdit::setTypingRule(TypingRule rule) {
    rule_ = rule;
    switch (rule) {
    case TypingRule::Any:
        allowed_.clear();
        upperCase_ = false;
        break;
    case TypingRule::Code:
        allowed_ = kUpper + kDigits;
        upperCase_ = true;
        break;
    case TypingRule::SearchCode:
        allowed_ = kUpper + kDigits + QLatin1Char('*');
        upperCase_ = true;
        break;
    case TypingRule::SearchDescription:
        allowed_ = kUpper + kLower + kDigits + QStringLiteral(" *");
        upperCase_ = false;
        break;
    case TypingRule::Description:
        allowed_ = kUpper + kLower + kDigits + QLatin1Char(' ') + kDescriptionPunctuation;
        upperCase_ = false;
        break;
    case TypingRule::Custom:
        // Keeps the characters given last.
        break;
    }
    // Dropped text would bypass the rule.
    setAcceptDrops(!filtering());
}

void FieldEdit::setAllowedCharacters(const QString& characters, bool upperCase) {
    allowed_ = characters;
    upperCase_ = upperCase;
    rule_ = TypingRule::Custom;
    setAcceptDrops(false);
}

QString FieldEdit::filtered(const QString& text) const {
    if (!filtering())
        return text;
    QString kept;
    kept.reserve(text.size());
    for (QChar c : text) {
        if (upperCase_ && c.unicode() >= 'a' && c.unicode() <= 'z' && allowed_.contains(c.toUpper()))
            c = c.toUpper();
        if (allowed_.contains(c))
            kept += c;
    }
    return kept;
}

void FieldEdit::setPassword(bool on) {
    setEchoMode(on ? QLineEdit::Password : QLineEdit::Normal);
    // One asterisk a character, not the platform's bullet.
    setStyleSheet(on ? QStringLiteral("QLineEdit { lineedit-password-character: 42; }") : QString());
}

void FieldEdit::setEditMask(const QString& pattern) {
    editMask_ = pattern;
    if (pattern.isEmpty()) {
        setInputMask(QString());
        return;
    }
    QString mask;
    for (QChar c : pattern) {
        if (c == QLatin1Char('#')) {
            mask += QLatin1Char('9');
        } else {
            if (kMaskSpecials.contains(c))
                mask += QLatin1Char('\\');
            mask += c;
        }
    }
    setInputMask(mask + QStringLiteral(";_"));
}

bool FieldEdit::isBlank() const {
    if (editMask_.isEmpty())
        return text().isEmpty();
    // text() leaves out the untyped places and keeps the literals.
    QString typed = text();
    for (QChar c : editMask_)
        if (c != QLatin1Char('#'))
            typed.remove(c);
    return typed.trimmed().isEmpty();
}

QString FieldEdit::fieldText() const { return isBlank() ? QString() : text(); }

void FieldEdit::paste() {
    // Qt's own paste inserts into a read-only edit too.
    if (isReadOnly() || !isEnabled())
        return;
    if (!filtering()) {
        QLineEdit::paste();
        return;
    }
    insertFiltered(QGuiApplication::clipboard()->text());
}

void FieldEdit::insertFiltered(const QString& text) {
    const QString kept = filtered(text);
    // Nothing of the text is allowed: the selection stays as it is.
    if (kept.isEmpty())
        return;
    insert(kept);
}

void FieldEdit::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Paste)) {
        paste();
        event->accept();
        return;
    }
    const QString text = event->text();
    const Qt::KeyboardModifiers mods = event->modifiers();
    // Control with Alt is AltGr on some keyboards, which types characters.
    const bool control = (mods & (Qt::ControlModifier | Qt::MetaModifier)) && !(mods & Qt::AltModifier);
    bool printable = !text.isEmpty() && !control;
    for (QChar c : text)
        printable = printable && c.isPrint();
    if (filtering() && printable && !isReadOnly()) {
        const QString kept = filtered(text);
        if (kept != text) {
            insertFiltered(kept);
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void FieldEdit::inputMethodEvent(QInputMethodEvent* event) {
    if (!filtering() || event->commitString().isEmpty()) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    QInputMethodEvent kept(event->preeditString(), event->attributes());
    kept.setCommitString(filtered(event->commitString()), event->replacementStart(), event->replacementLength());
    QLineEdit::inputMethodEvent(&kept);
}

void FieldEdit::contextMenuEvent(QContextMenuEvent* event) {
    if (!filtering()) {
        QLineEdit::contextMenuEvent(event);
        return;
    }
    QPointer<QMenu> menu = createStandardContextMenu();
    for (QAction* action : menu->actions()) {
        if (action->objectName() == QLatin1String("edit-paste")) {
            disconnect(action, &QAction::triggered, nullptr, nullptr);
            connect(action, &QAction::triggered, this, &FieldEdit::paste);
        }
    }
    menu->exec(event->globalPos());
    delete menu;
}

void FieldEdit::mouseReleaseEvent(QMouseEvent* event) {
    // The middle button pastes the selection where the system has one.
    if (filtering() && event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
        if (!isReadOnly()) {
            deselect();
            insertFiltered(QGuiApplication::clipboard()->text(QClipboard::Selection));
        }
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
    // A blank masked field starts at its first place wherever it is clicked:
    // the click puts the cursor after the blanks the mask shows, and digits
    // typed then would fall off its end.
    if (!editMask_.isEmpty() && event->button() == Qt::LeftButton && !hasSelectedText() && isBlank())
        setCursorPosition(0);
}

void FieldEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    if (!selectAllOnFocus_ || event->reason() == Qt::PopupFocusReason)
        return;
    // A click places the caret after the focus arrives; select after it.
    if (event->reason() == Qt::MouseFocusReason)
        QTimer::singleShot(0, this, [this] { selectAll(); });
    else
        selectAll();
}

void FieldEdit::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ReadOnlyChange)
        ApplyLockedLook(*this, isReadOnly());
    QLineEdit::changeEvent(event);
}

} // namespace tandrel
