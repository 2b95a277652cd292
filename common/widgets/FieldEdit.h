#pragma once

#include <QLineEdit>
#include <QString>

namespace tandrel {

// Gives an edit the look of its state: the button-face background while it
// is locked (read-only), the window background while it can be edited. The
// disabled look is Qt's own.
void ApplyLockedLook(QWidget& edit, bool locked);

// The text field of the maintenance screens: a line edit with a typing rule,
// a locked state and a masked form.
//
// Typing rule: which characters the user can type or paste. Typed and
// pasted text is filtered by the same rule: characters outside it are
// dropped (a key that gives one does nothing), and in the upper-case rules a
// lower-case letter is put in as its capital, since codes are kept in upper
// case throughout. Text set by code (a stored record) is shown as it is,
// whatever the rule, so that nothing of a stored value is lost. Letters are
// the ASCII letters.
//
// Locked is read-only, which is not disabled: a locked field keeps the focus
// and lets the user select and copy, and shows the button-face background
// (setReadOnly and setLocked are one state).
//
// An edit mask ("###-###-####": "#" a digit, the rest shown as it stands)
// keeps its literals in text(); fieldText() is "" while no place is typed.
// A click into a blank masked field puts the cursor at its first place.
//
// changed() comes for every change of the text, from the user or from code.
class FieldEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(bool locked READ locked WRITE setLocked)
public:
    enum class TypingRule {
        Any,
        Code,              // upper-case letters and digits
        SearchCode,        // upper-case letters, digits and "*"
        SearchDescription, // letters, digits, blanks and "*"
        Description,       // letters, digits, blanks and `~!@#$%^&*()-_=+[]{}<>?,./\|
        Custom,            // the characters given to setAllowedCharacters
    };

    explicit FieldEdit(QWidget* parent = nullptr);

    TypingRule typingRule() const { return rule_; }
    void setTypingRule(TypingRule rule);
    // A rule of exactly these characters; with upperCase, a typed lower-case
    // letter is put in as its capital when the capital is allowed.
    void setAllowedCharacters(const QString& characters, bool upperCase = false);
    // The characters of the rule; empty for Any.
    QString allowedCharacters() const { return allowed_; }
    bool upperCase() const { return upperCase_; }
    // What typing or pasting this text puts into the field.
    QString filtered(const QString& text) const;

    bool locked() const { return isReadOnly(); }
    void setLocked(bool on) { setReadOnly(on); }

    // Shows each typed character as "*".
    bool isPassword() const { return echoMode() == QLineEdit::Password; }
    void setPassword(bool on);

    // Selects the whole text whenever the field takes the focus.
    bool selectAllOnFocus() const { return selectAllOnFocus_; }
    void setSelectAllOnFocus(bool on) { selectAllOnFocus_ = on; }

    // "#" is a digit place, every other character is shown as it stands; an
    // empty pattern removes the mask.
    QString editMask() const { return editMask_; }
    void setEditMask(const QString& pattern);
    // True while no place of the mask is typed (without a mask: the text is
    // empty).
    bool isBlank() const;
    // The text the field gives a record: "" while blank, else text().
    QString fieldText() const;

    // Pastes the clipboard's text through the typing rule, as the user's
    // paste does: nothing while the field is read-only or disabled. The
    // edit's menu and the paste keys come here too.
    void paste();

signals:
    void changed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool filtering() const { return rule_ != TypingRule::Any; }
    void insertFiltered(const QString& text);

    TypingRule rule_ = TypingRule::Any;
    QString allowed_;
    bool upperCase_ = false;
    bool selectAllOnFocus_ = false;
    QString editMask_;
};

} // namespace tandrel
