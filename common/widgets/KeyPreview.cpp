#include "KeyPreview.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

namespace tandrel {

// One application-wide filter hands each function key to the preview of the
// nearest window around the control it was meant for.
class KeyPreviewFilter final : public QObject {
public:
    static KeyPreviewFilter* instance() {
        static KeyPreviewFilter* filter = nullptr;
        if (!filter && QCoreApplication::instance()) {
            filter = new KeyPreviewFilter(QCoreApplication::instance());
            QCoreApplication::instance()->installEventFilter(filter);
        }
        return filter;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* keyEvent = static_cast<QKeyEvent*>(event);
        const int key = keyEvent->key();
        if (key < Qt::Key_F1 || key > Qt::Key_F35)
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget)
            return false;
        // A key passed on to the control travels up to its parents when the
        // control leaves it: the window has had it already.
        if (event == passedOnEvent_ && passedOnFrom_ && widget->isAncestorOf(passedOnFrom_))
            return false;
        KeyPreview* preview = KeyPreview::of(widget);
        if (!preview)
            return false;
        QPointer<KeyPreview> alive(preview);
        const bool handled = preview->handleKey(key);
        if (!handled || !alive || !alive->passOn_)
            return handled;
        passedOnEvent_ = event;
        passedOnFrom_ = widget;
        return false;
    }

private:
    using QObject::QObject;
    const QEvent* passedOnEvent_ = nullptr;
    QPointer<QWidget> passedOnFrom_;
};

namespace {
const char* const kPreviewProperty = "tandrelKeyPreview";
}

KeyPreview::KeyPreview(QWidget* window) : QObject(window), window_(window) {
    window->setProperty(kPreviewProperty, QVariant::fromValue(static_cast<QObject*>(this)));
    KeyPreviewFilter::instance();
}

KeyPreview::~KeyPreview() {
    if (window_)
        window_->setProperty(kPreviewProperty, QVariant());
}

KeyPreview* KeyPreview::of(QWidget* widget) {
    // Within the widget's own top-level window only: a dialog opened by a
    // screen keeps its function keys.
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        const QVariant value = w->property(kPreviewProperty);
        if (value.isValid())
            if (auto* preview = qobject_cast<KeyPreview*>(value.value<QObject*>()))
                return preview;
        if (w->isWindow())
            break;
    }
    return nullptr;
}

void KeyPreview::setKeys(QList<Key> keys) { keys_ = std::move(keys); }

void KeyPreview::setResolver(std::function<std::optional<Key>(int)> resolver) { resolver_ = std::move(resolver); }

std::optional<KeyPreview::Key> KeyPreview::bindingFor(int key) const {
    if (resolver_)
        if (std::optional<Key> found = resolver_(key))
            return found;
    for (const Key& k : keys_)
        if (k.key == key)
            return k;
    return std::nullopt;
}

bool KeyPreview::handleKey(int key) {
    const std::optional<Key> binding = bindingFor(key);
    if (!binding)
        return false;
    if (busy_)
        return true;
    if (!binding->always && (!binding->button || !binding->button->isEnabled()))
        return true;
    // The window may close inside the command.
    QPointer<KeyPreview> alive(this);
    busy_ = true;
    try {
        if (binding->command)
            binding->command();
        else if (binding->button)
            binding->button->click();
        QCoreApplication::processEvents();
    } catch (...) {
        if (alive)
            busy_ = false;
        throw;
    }
    if (alive)
        busy_ = false;
    return true;
}

} // namespace tandrel
