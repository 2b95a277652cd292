#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>

class QAbstractButton;
class QWidget;

namespace tandrel {

// Gives a window its function keys before the control that has the focus
// (F4 in a combo box is the window's, not the combo's list). Shift, Ctrl and
// Alt are ignored. A key acts only while its button is enabled, unless it is
// marked always; a key that comes while the command of an earlier one still
// runs is dropped; after each command the pending events run.
//
// A key presses its button (the button's click handler runs, and with it the
// permission check of that button), or runs its own command when it has one.
// Either way a guarded command checks the permission object of its own
// button, not of the field that had the focus.
class KeyPreview : public QObject {
    Q_OBJECT
public:
    struct Key {
        int key = 0;                        // Qt::Key_F2 ...
        QAbstractButton* button = nullptr;  // its enabled state gates the key
        std::function<void()> command;      // empty: the key clicks the button
        bool always = false;                // acts whatever the button's state
    };

    // Watches the window and every control inside it (within its own
    // top-level window: a dialog the window opens keeps its keys).
    explicit KeyPreview(QWidget* window);
    ~KeyPreview() override;

    void setKeys(QList<Key> keys);
    const QList<Key>& keys() const { return keys_; }
    // For windows whose keys depend on their state (the tab in front): asked
    // first; a key it gives no binding for falls back to the fixed keys.
    void setResolver(std::function<std::optional<Key>(int key)> resolver);
    // After its command the key also goes on to the focused control.
    void setPassOn(bool on) { passOn_ = on; }

    // Handles a key as if it had been pressed. True when the key is one of
    // the window's (run or dropped), false when it is not.
    bool handleKey(int key);
    bool busy() const { return busy_; }

    QWidget* window() const { return window_; }

    // The preview of the nearest window around a widget, or null.
    static KeyPreview* of(QWidget* widget);

private:
    friend class KeyPreviewFilter;
    std::optional<Key> bindingFor(int key) const;

    QPointer<QWidget> window_;
    QList<Key> keys_;
    std::function<std::optional<Key>(int)> resolver_;
    bool busy_ = false;
    bool passOn_ = false;
};

} // namespace tandrel
